// framework placeholder so the library has a source before its parts land

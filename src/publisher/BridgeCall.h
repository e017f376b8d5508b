#pragma once
// One call on an Android-side bridge class: create an instance of the class, then call the static
// method with the optional text argument. Without a bridge, or when the class does not exist, the
// call is not made and an error is logged; the return value says whether it was made.
#include <optional>
#include <string>

namespace pinfall {

bool CallBridge(const std::string& className, const std::string& method,
                const std::optional<std::string>& argument);

}  // namespace pinfall

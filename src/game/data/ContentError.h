#pragma once

#include <stdexcept>
#include <string>

namespace pinfall {

// A content file that cannot be used. what() reads "<file>: <JSON path>: <problem>", for example
// `content/levels/level_007.json: /stages/1/planksData/3/plankType: unknown plank type "Normal_size_9"`;
// problems with the file as a whole (missing, not JSON) have no JSON path.
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string jsonPath, std::string problem);

    const std::string& File() const { return file; }
    const std::string& JsonPath() const { return jsonPath; }
    const std::string& Problem() const { return problem; }

private:
    std::string file;
    std::string jsonPath;
    std::string problem;
};

}  // namespace pinfall

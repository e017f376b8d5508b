#pragma once
// For tests that break a good content text in one place and read the error it gets.
#include <gtest/gtest.h>

#include <string>

#include "game/data/ContentError.h"

namespace pinfall {

// The text with the first `from` replaced by `to`; a `from` the text lacks fails the test.
inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto pos = text.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    return pos == std::string::npos ? text : text.replace(pos, from.size(), to);
}

// What `read` throws as a content error, or "no error".
template <typename Read>
std::string ContentErrorOf(Read&& read) {
    try {
        read();
    } catch (const ContentError& error) {
        return error.what();
    }
    return "no error";
}

}  // namespace pinfall

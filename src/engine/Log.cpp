/*
 * Turns each logged line into an optional stderr print and a call to every registered sink. Sinks
 * and console flags live in one state shared by the whole process, so a setting made anywhere
 * applies to the next line written. A capture is one more sink: it registers in its constructor,
 * stores the lines that reach it and unregisters in its destructor, so its queries see only what
 * was logged in between.
 */
#include "engine/Log.h"

#include <cstdio>
#include <map>

namespace pinfall {
namespace {
struct LogState {
    std::map<int, Log::Sink> sinks;
    // Only ever grows, so the id of a removed sink is not handed to a later one.
    int nextId = 1;
    bool console = false;
    bool verbose = false;
};
LogState& State() {
    // Built on first use, so logging from another static object's constructor finds it ready.
    static LogState s;
    return s;
}
const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
    auto& s = State();
    if (s.console && (level != LogLevel::Debug || s.verbose)) {
        // A string_view need not end in a zero byte, so the length is passed as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
    }
    // Copy so a sink may remove itself while it runs.
    auto sinks = s.sinks;
    // Runs in ascending id order, which is the order of adding. A sink added during this loop
    // first hears the next line.
    for (auto& [id, sink] : sinks) sink(level, line);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    State().sinks.erase(id);
}

void Log::SetConsole(bool enabled, bool verbose) {
    State().console = enabled;
    State().verbose = verbose;
}

LogCapture::LogCapture() {
    // The lambda holds this object's address, so the capture must stay in place while registered.
    // The text is copied because the view may not outlive the call.
    sink_ = Log::AddSink([this](LogLevel l, std::string_view t) { lines_.push_back({l, std::string(t)}); });
}
LogCapture::~LogCapture() {
    Log::RemoveSink(sink_);
}

bool LogCapture::Contains(std::string_view fragment, LogLevel level) const {
    for (auto& l : lines_)
        if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}
bool LogCapture::Contains(std::string_view fragment) const {
    for (auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}
int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& l : lines_) n += l.level == level;
    return n;
}

}  // namespace pinfall

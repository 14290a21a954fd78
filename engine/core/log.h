// The engine log: info, warning and error lines that the game writes when a look-up misses or
// something is skipped. Play never throws for these; tests capture the log and assert on it.
//
// A line goes to the innermost LogCapture if there is one, else to standard error (from the
// minimum printed level up) and, once a log file is open, to the file too (every level).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // The lowest level shown on standard error (every level by default). The commands that play
  // show warnings and errors there and keep the info lines in their log file.
  static void SetMinimumPrinted(LogLevel level);
  // Nothing on standard error at all (fuzzing, benchmarks); a log file still gets every line.
  static void SetQuiet(bool quiet);

  // Largest log file: past it the file starts afresh, so it never grows without bound.
  static constexpr std::uintmax_t kMaxFileBytes = 4u << 20;
  // From now on every line also goes to the file at `path`, in the form standard error shows
  // ("warning: " and "error: " before the text, info plain). A file left by an earlier run is
  // kept as PATH.1 (replacing the one before), and so is this one when it reaches `maxBytes`.
  // False, with the reason in `why`, when it cannot be opened; lines then go on to standard
  // error only.
  static bool OpenFile(const std::filesystem::path& path, std::string* why = nullptr,
                       std::uintmax_t maxBytes = kMaxFileBytes);
  static void CloseFile();
};

// While alive, every log line is recorded here (and not printed). Captures nest; the innermost
// one records. Meant for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  [[nodiscard]] const std::vector<LogLine>& Lines() const { return lines_; }
  [[nodiscard]] bool Contains(std::string_view text) const;
  [[nodiscard]] int Count(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  friend class Log;
  std::vector<LogLine> lines_;
  LogCapture* outer_;
};

}  // namespace engine

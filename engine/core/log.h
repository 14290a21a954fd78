// The engine log: info, warning and error lines that the game writes when a look-up misses or
// something is skipped. Play never throws for these; tests capture the log and assert on it.
#pragma once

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

  // Where lines go when nothing captures them: standard error by default. The window front end
  // and `sim` lower the bar so that a long run is not drowned in info lines.
  static void SetMinimumPrinted(LogLevel level);
  static void SetQuiet(bool quiet);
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

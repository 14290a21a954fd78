#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
LogCapture* currentCapture = nullptr;
LogLevel minimumPrinted = LogLevel::Info;
bool quiet = false;

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  if (currentCapture != nullptr) {
    currentCapture->lines_.push_back({level, std::string(text)});
    return;
  }
  if (quiet || level < minimumPrinted) return;
  std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

void Log::SetMinimumPrinted(LogLevel level) { minimumPrinted = level; }
void Log::SetQuiet(bool q) { quiet = q; }

LogCapture::LogCapture() : outer_(currentCapture) { currentCapture = this; }
LogCapture::~LogCapture() { currentCapture = outer_; }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& line : lines_) {
    if (line.text.find(text) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace engine

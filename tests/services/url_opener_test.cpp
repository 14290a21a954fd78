// The chat link: only a plain https address reaches the desktop's URL handler, as one argument.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "services/url_opener.h"

using cobbleton::UrlOpener;

namespace {

class UrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UrlOpener::SetLauncher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return true;
    });
  }
  void TearDown() override { UrlOpener::SetLauncher({}); }
  std::vector<std::vector<std::string>> launched;
};

TEST_F(UrlOpenerTest, AnHttpsAddressGoesToXdgOpenAsOneArgument) {
  EXPECT_TRUE(UrlOpener::Open("https://chat.example.org/invite/AbC-12?x=1"));
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://chat.example.org/invite/AbC-12?x=1"}));
}

TEST_F(UrlOpenerTest, AnythingButAPlainHttpsAddressIsRefusedAndLogged) {
  const char* refused[] = {
      "http://chat.example.org/",        // not https
      "HTTPS://chat.example.org/",       // the scheme as written here only
      "file:///etc/passwd",              // a file
      "javascript:alert(1)",             // script
      "https://",                        // no host
      "https:///path",                   // no host
      "https://a.example/ b",            // a blank
      "https://a.example/$(reboot)'",    // a quote
      "https://a.example/\";ls",         // a double quote
      "https://a.example/\nrm",          // a new line
      "https://a.example/\\x",           // a backslash
      " https://a.example/",             // leading blank
      "-https://a.example/",             // an option
      "https://a.example/\xc3\xa9",      // not ASCII
      "",
  };
  for (const char* address : refused) {
    engine::LogCapture log;
    EXPECT_FALSE(UrlOpener::Open(address)) << address;
    EXPECT_TRUE(log.Contains("only an https address")) << address;
  }
  EXPECT_TRUE(launched.empty());
}

TEST_F(UrlOpenerTest, AHandlerThatCannotStartIsAFailure) {
  UrlOpener::SetLauncher([](const std::vector<std::string>&) { return false; });
  engine::LogCapture log;
  EXPECT_FALSE(UrlOpener::Open("https://chat.example.org/"));
  EXPECT_TRUE(log.Contains("Could not start xdg-open"));
}

}  // namespace

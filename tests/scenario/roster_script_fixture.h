// A started game played by script, with the roster at hand: the scenario tests of the builders.
#pragma once

#include <string>

#include "app/play_script.h"
#include "builders/builder_manager.h"
#include "common/game_fixture.h"

namespace scenario_test {

class RosterScriptTest : public testing_support::GameTest {
 protected:
  void Play(const std::string& text) {
    app::ScriptFailure failure;
    ASSERT_TRUE(script.Parse(text, failure)) << failure.line << ": " << failure.message;
    ASSERT_TRUE(script.Run(*runtime, failure)) << failure.line << ": " << failure.message;
  }
  static cobbleton::BuilderManager& Roster() { return *cobbleton::BuilderManager::Instance(); }
  static cobbleton::BuilderData& Named(const char* name) { return *Roster().GetBuilderData(name); }

  app::PlayScript script;
};

}  // namespace scenario_test

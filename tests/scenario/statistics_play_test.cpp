// A player's path through the statistics and the save's export and import: the "Stats" control
// opens the window, whose rows read what the game counted (through a dump of the interface, as
// a script sees it) and which a restart keeps; the options panel exports the save into the
// documents folder and imports the newest export there again, the game starting over from it;
// an import the game refuses changes nothing and says why.
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/play_script.h"
#include "app/save_import.h"
#include "common/game_fixture.h"
#include "common/throwaway.h"
#include "economy/resource_manager.h"
#include "economy/statistics_manager.h"
#include "engine/files/files.h"
#include "frame/save_file.h"
#include "frame/save_manager.h"
#include "frame/save_transfer.h"
#include "scene/save_transfer_ui.h"
#include "scene/statistics_ui.h"
#include "ui/ui_window.h"

using namespace cobbleton;
namespace fs = std::filesystem;

namespace {

// While alive, HOME is a throwaway folder with no user-dirs file: documents go to HOME/Documents.
class ThrowawayHome {
 public:
  explicit ThrowawayHome(const fs::path& home) : home_(home) {
    for (const char* name : {"HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME"})
      if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
      else saved_.emplace_back(name, std::nullopt);
    fs::create_directories(home_);
    ::setenv("HOME", home_.c_str(), 1);
    ::unsetenv("XDG_DOCUMENTS_DIR");
    ::unsetenv("XDG_CONFIG_HOME");
  }
  ~ThrowawayHome() {
    for (const auto& [name, value] : saved_)
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    std::error_code ec;
    fs::remove_all(home_, ec);
  }
  [[nodiscard]] fs::path Documents() const { return home_ / "Documents"; }

 private:
  fs::path home_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class StatisticsPlayTest : public testing_support::GameTest {
 protected:
  void TearDown() override {
    SaveTransferPanel::importer = nullptr;
    GameTest::TearDown();
  }
  void Play(const std::string& text) {
    app::PlayScript script;
    app::ScriptFailure failure;
    ASSERT_TRUE(script.Parse(text, failure)) << failure.line << ": " << failure.message;
    ASSERT_TRUE(script.Run(*runtime, failure)) << failure.line << ": " << failure.message;
  }
  // The text of the label at the end of `path` in the interface a script dumps.
  std::string Shown(const std::string& path) {
    const fs::path file = dataDir / "ui.json";
    Play("dump " + file.string() + "\n");
    const engine::Json ui = engine::Json::parse(engine::Files::ReadAll(file).value_or("{}"));
    for (const auto& w : ui.value("widgets", engine::Json::array())) {
      const std::string p = w["path"];
      if (p.size() >= path.size() && p.compare(p.size() - path.size(), path.size(), path) == 0 && w["active"])
        return w.value("text", "");
    }
    return "(not shown)";
  }
  static const Statistics& Counted() { return StatisticsManager::Instance()->Counters(); }
  static std::string Amount(double v) { return ResourceManager::CurrencyToString(std::floor(v)); }
  std::string SaveBytes() { return engine::Files::ReadAll(SaveManager::Instance()->SavePath()).value_or(""); }
  bool AnyBackup() {
    for (const auto& e : fs::directory_iterator(SaveManager::Instance()->SavePath().parent_path()))
      if (e.path().filename().string().find(save_transfer::kBackupSuffix) != std::string::npos) return true;
    return false;
  }
};

TEST_F(StatisticsPlayTest, TheStatsControlOpensTheWindowWhoseRowsReadWhatWasCounted) {
  StartGame();
  Play("wait 40\nclick StatsButton\nwait 0.6\n");
  ASSERT_NE(UIWindow::CurrentWindow(), nullptr);
  EXPECT_GT(Counted().blocksDug, 0);
  // The rows in their order: gold earned, gold spent, gems earned, gems spent, blocks dug, ...
  EXPECT_EQ(Shown("StatRow4/Value"), Amount(Counted().blocksDug));
  EXPECT_EQ(Shown("StatRow0/Value"), Amount(Counted().goldEarned));
  EXPECT_EQ(Shown("StatRow8/Value"), PlayTimeText(Counted().secondsPlayed));
  Play("click CloseStatistics\nwait 0.3\n");
  EXPECT_EQ(UIWindow::CurrentWindow(), nullptr);

  // The next start goes on counting from the same numbers.
  const double dug = Counted().blocksDug, earned = Counted().goldEarned;
  runtime->Quit();
  StartGame();
  Play("wait 0.1\n");
  EXPECT_GE(Counted().blocksDug, dug);
  EXPECT_GE(Counted().goldEarned, earned);
  EXPECT_LE(Counted().goldEarned, earned + 1000) << "the counters were kept, not counted again";
}

TEST_F(StatisticsPlayTest, ARowAddedFromOutsideShowsItsValueAndTakesPresses) {
  StartGame();
  Play("wait 0.5\n");
  StatisticsWindow* window = nullptr;
  scene().ForEachObject([&](engine::SceneObject& o) {
    if (auto* w = o.GetComponent<StatisticsWindow>()) window = w;
  });
  ASSERT_NE(window, nullptr);
  int presses = 0;
  window->AddRow("Achievements", [&presses] { return std::to_string(presses) + " / 12"; }, [&presses] { ++presses; });
  const std::string row = "StatRow" + std::to_string(window->RowCount() - 1);
  Play("click StatsButton\nwait 0.3\n");
  EXPECT_EQ(Shown(row + "/Value"), "0 / 12");
  Play("click " + row + "\nwait 0.1\n");
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(Shown(row + "/Value"), "1 / 12");
}

TEST_F(StatisticsPlayTest, TheOptionsExportTheSaveAndImportTheNewestExportBack) {
  ThrowawayHome home(testing_support::ThrowawayFolder("cobbleton-home"));
  SaveTransferPanel::importer = [](const fs::path& file, std::string& why) {
    return app::RunImportProcess(COBBLETON_PROGRAM, file, engine::Files::DataDir(), why);
  };
  StartGame();
  Play("wait 20\nclick OptionsButton\nclick ExportSaveButton\n");
  const fs::path exported = save_transfer::NewestExport(home.Documents());
  ASSERT_FALSE(exported.empty());
  EXPECT_EQ(engine::Files::ReadAll(exported), SaveBytes()) << "the export is the save as written";
  EXPECT_EQ(Shown(save_ui::kMessage), "Exported to ~/Documents/" + exported.filename().string());
  const double dugThen = Counted().blocksDug;

  Play("click CloseOptions\nwait 30\n");
  ASSERT_GT(Counted().blocksDug, dugThen);
  Play("click OptionsButton\nclick ImportSaveButton\nwait 0.2\n");
  // The game started again from the export, and the options say so.
  EXPECT_EQ(Counted().blocksDug, dugThen);
  EXPECT_EQ(Shown(save_ui::kMessage).rfind("Imported " + exported.filename().string(), 0), 0u)
      << Shown(save_ui::kMessage);
  EXPECT_TRUE(AnyBackup());
  EXPECT_FALSE(SaveManager::Instance()->SavesHeld());
}

TEST_F(StatisticsPlayTest, AnImportTheGameRefusesChangesNothingAndSaysWhy) {
  ThrowawayHome home(testing_support::ThrowawayFolder("cobbleton-home"));
  SaveTransferPanel::importer = [](const fs::path& file, std::string& why) {
    return app::RunImportProcess(COBBLETON_PROGRAM, file, engine::Files::DataDir(), why);
  };
  StartGame();
  Play("wait 10\nclick OptionsButton\nclick ExportSaveButton\n");
  const fs::path exported = save_transfer::NewestExport(home.Documents());
  ASSERT_FALSE(exported.empty());
  SaveTable table = *OpenSaveFile(*engine::Files::ReadAll(exported)).read.table;
  table.Set(kStatisticsTag, std::string(R"({"adverts": "lots"})"));
  ASSERT_TRUE(engine::Files::WriteAtomic(home.Documents() / "cobbleton-save-zz.json", SealSaveFile(table)));
  const StatisticsManager* before = StatisticsManager::Instance();

  Play("click ImportSaveButton\nwait 0.2\n");
  EXPECT_NE(Shown(save_ui::kMessage).find("Refused the saved statistics adverts"), std::string::npos)
      << Shown(save_ui::kMessage);
  EXPECT_EQ(StatisticsManager::Instance(), before) << "the game plays on";
  EXPECT_FALSE(AnyBackup());
  EXPECT_FALSE(SaveManager::Instance()->SavesHeld());

  // A file that is no save at all is refused before anything is written.
  ASSERT_TRUE(engine::Files::WriteAtomic(home.Documents() / "cobbleton-save-zzz.json", "not a save"));
  ASSERT_TRUE(SaveManager::Instance()->FinishWriting());
  const std::string current = SaveBytes();
  Play("click ImportSaveButton\n");
  EXPECT_NE(Shown(save_ui::kMessage).find("cobbleton-save-zzz.json was not imported"), std::string::npos)
      << Shown(save_ui::kMessage);
  EXPECT_EQ(SaveBytes(), current);
}

}  // namespace

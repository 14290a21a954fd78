// The roster on a small site among the real managers: a roster of five builders whose names do
// not follow their roster order, its manager with the real interface on a canvas, and helpers
// to save it, load it into a fresh manager and tap its widgets.
#pragma once

#include <string>
#include <vector>

#include "builders/builder_interface.h"
#include "builders/builder_manager.h"
#include "engine/input/input.h"
#include "frame/save_manager.h"
#include "tests/builders/builder_fixture.h"
#include "ui/ui_manager.h"

namespace builders_test {

class RosterTest : public BuilderTest {
 protected:
  // Roster IDs.
  static constexpr int kBasic = 0, kDigby = 1, kAlder = 2, kRook = 3, kStar = 4;

  void SetUp() override {
    BuilderTest::SetUp();
    cobbleton::SaveManager::ResetStatics();
    site = &Site(site_test::MakeBuilding(4, 4, 1, 1));
    engine::SceneObject& canvas = scene().CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::UiEventSystem>();
    canvas.AddComponent<cobbleton::UIManager>();
    hud = &canvas;
  }
  void TearDown() override {
    cobbleton::BuilderSelectButton::SetSelected(nullptr);
    cobbleton::SaveManager::ResetStatics();
    BuilderTest::TearDown();
  }

  static cobbleton::BuilderData Record(const std::string& name, cobbleton::BuilderRarity rarity, float speed = 1) {
    cobbleton::BuilderData r;
    r.name = name;
    r.description = name + " works.";
    r.rarity = rarity;
    r.builderTemplate.data = Basic();
    r.builderTemplate.data.name = name;
    r.builderTemplate.data.statBonuses = {{cobbleton::StatType::DigSpeed, speed, 0.5f},
                                          {cobbleton::StatType::BuildSpeed, speed, 0.5f}};
    return r;
  }

  // Digby and Alder are both Common: Alder is listed first.
  static cobbleton::RosterContent SmallRoster() {
    using cobbleton::BuilderRarity;
    cobbleton::RosterContent roster;
    roster.builders = {Record("Builder", BuilderRarity::Default), Record("Digby", BuilderRarity::Common, 1.2f),
                       Record("Alder", BuilderRarity::Common, 1.3f), Record("Rook", BuilderRarity::Rare, 2),
                       Record("Star", BuilderRarity::Legendary, 3)};
    roster.builders[kStar].exclusive = true;
    roster.builders[kStar].exclusiveUnlockInstruction = "Claim the seventh daily reward";
    roster.initialThreshold = 10;
    for (int i = 0; i < cobbleton::kRarityCount; ++i)
      roster.rarityColours[static_cast<std::size_t>(i)] = {0.1f * static_cast<float>(i), 0.5f, 0.5f, 1};
    return roster;
  }

  // A manager with the interface, woken; its slots made as a new game makes them.
  cobbleton::BuilderManager& MakeRoster(std::optional<int> developmentBuilders = std::nullopt,
                                        cobbleton::RosterContent roster = SmallRoster()) {
    engine::SceneObject& o = cobbleton::CreateBuilderManager(scene(), roster, developmentBuilders);
    ui = cobbleton::CreateBuilderInterface(o, *hud);
    manager = o.GetComponent<cobbleton::BuilderManager>();
    return *manager;
  }

  // Opens slots until `count` are open (a new game opens as many as its slot upgrade says).
  void OpenSlots(int count) {
    while (manager->UnlockedSlotCount() < count) manager->UnlockSlot();
  }

  [[nodiscard]] cobbleton::BuilderSlot& Slot(int i) const { return *manager->Slots()[static_cast<std::size_t>(i)].Get(); }
  [[nodiscard]] cobbleton::BuilderData& Data(int id) const { return manager->builders[static_cast<std::size_t>(id)]; }
  [[nodiscard]] cobbleton::BuilderSelectButton* Option(int id) const {
    for (const auto& ref : ui.selection->Options())
      if (ref && ref->builderID == id) return ref.Get();
    return nullptr;
  }

  // Finishes every block and lets the site see it (a builder's last stroke would).
  void FinishBuilding() {
    FinishAll(*site);
    site->CheckDigComplete();
  }

  // What the store would write now.
  cobbleton::SaveTable Saved() {
    cobbleton::SaveTable table;
    manager->Save(cobbleton::SaveDataWrapper(table));
    return table;
  }

  // A tap at a canvas point (units from the bottom left), down in one frame and up in the next.
  void TapCanvas(engine::Vec2 p) {
    const engine::Vec2 screen = runtime.input.ScreenSize();
    const engine::Vec2 at{p.x, screen.y - p.y};  // the default screen matches the canvas
    runtime.input.QueuePointerMove(at);
    runtime.input.QueuePointerButton(at, true);
    Frames(1);
    runtime.input.QueuePointerButton(at, false);
    Frames(1);
  }
  void Tap(const engine::SceneObject& o) {
    const auto rect = engine::Ui::ComputeRect(o, runtime.input.ScreenSize());
    ASSERT_TRUE(rect) << o.Path();
    TapCanvas(rect->Center());
  }

  cobbleton::DigManager* site = nullptr;
  engine::SceneObject* hud = nullptr;
  cobbleton::BuilderManager* manager = nullptr;
  cobbleton::BuilderInterface ui;
};

}  // namespace builders_test

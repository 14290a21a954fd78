// The save store's shared table of tagged values and the two wrappers participants see.
//
// A participant (ISaveLoad) writes its tags through SaveDataWrapper on save and reads them back
// through LoadDataWrapper on load. The table keeps its tags in first-written order, which is the
// order of the entries in the save file; a tag nobody writes again keeps its loaded value (the
// store sets each save's tags into the table of the game so far).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "frame/known_instances.h"

namespace cobbleton {

using SaveValue = std::variant<bool, std::int32_t, float, double, std::string>;

class SaveTable {
 public:
  // Makes a long text (a site's building file) from what was taken on the frame.
  using TextMaker = std::function<std::string()>;

  void Set(const std::string& tag, SaveValue value);
  // Sets the tag to the text `make` returns, made only when the table is first read: a save
  // built on the frame has its long texts made by the save writer's thread. `make` must own
  // what it reads.
  void SetText(const std::string& tag, TextMaker make);
  // Sets every tag of `later` in its order, as if each had been set here in turn. The values it
  // replaces go to `replaced` when given, so their holder chooses where they are freed.
  void SetAll(SaveTable later, std::vector<SaveValue>* replaced = nullptr);
  [[nodiscard]] const SaveValue* Get(const std::string& tag) const;
  [[nodiscard]] bool Has(const std::string& tag) const { return index_.count(tag) > 0; }
  void Remove(const std::string& tag);
  void Clear();
  [[nodiscard]] std::size_t Size() const { return entries_.size(); }
  // Every text still to be made is made first.
  [[nodiscard]] const std::vector<std::pair<std::string, SaveValue>>& Entries() const;
  friend bool operator==(const SaveTable& a, const SaveTable& b) { return a.Entries() == b.Entries(); }

 private:
  void MakeTexts() const;

  // Read through const members, which make the texts still owed first.
  mutable std::vector<std::pair<std::string, SaveValue>> entries_;
  mutable std::unordered_map<std::string, TextMaker> makers_;  // tags whose text is owed
  std::unordered_map<std::string, std::size_t> index_;
};

// Thrown by LoadData when a tag holds a value of another kind than the one asked for; the save
// store catches it per participant while loading.
class SaveTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SaveDataWrapper {
 public:
  explicit SaveDataWrapper(SaveTable& table) : table_(&table) {}
  // Sets the tag, replacing an earlier value of the same tag. T is bool, int, float, double or
  // a string.
  template <class T>
  void Add(const std::string& tag, T value) {
    if constexpr (std::is_same_v<T, const char*> || std::is_same_v<std::decay_t<T>, char*>) {
      table_->Set(tag, std::string(value));
    } else if constexpr (std::is_same_v<T, bool>) {
      table_->Set(tag, value);
    } else if constexpr (std::is_integral_v<T>) {
      table_->Set(tag, static_cast<std::int32_t>(value));
    } else {
      table_->Set(tag, SaveValue(std::move(value)));
    }
  }
  // Sets the tag to a long text that `make` writes later, away from the frame (SaveTable::SetText);
  // `make` owns a copy of what it writes.
  void AddText(const std::string& tag, SaveTable::TextMaker make) { table_->SetText(tag, std::move(make)); }
  // The tags written in this save so far (the store keeps the others as they were).
  [[nodiscard]] SaveTable& GetData() { return *table_; }

 private:
  SaveTable* table_;
};

class LoadDataWrapper {
 public:
  explicit LoadDataWrapper(const SaveTable& table) : table_(&table) {}
  [[nodiscard]] bool HasTag(const std::string& tag) const { return table_->Has(tag); }
  // The stored value, or `defaultValue` when the tag is absent. A value of another kind throws
  // SaveTypeError.
  template <class T>
  [[nodiscard]] T LoadData(const std::string& tag, T defaultValue) const {
    using Stored = std::conditional_t<std::is_same_v<T, bool>, bool,
                   std::conditional_t<std::is_integral_v<T>, std::int32_t, T>>;
    const SaveValue* v = table_->Get(tag);
    if (!v) return defaultValue;
    if (const Stored* s = std::get_if<Stored>(v)) return static_cast<T>(*s);
    throw SaveTypeError("Tag \"" + tag + "\" holds another kind of value");
  }
  [[nodiscard]] std::string LoadData(const std::string& tag, const char* defaultValue) const {
    return LoadData<std::string>(tag, std::string(defaultValue));
  }
  // The stored text itself, not a copy of it (a site's building text runs to megabytes):
  // nullptr when the tag is absent. A value of another kind throws SaveTypeError, as LoadData.
  [[nodiscard]] const std::string* LoadText(const std::string& tag) const;
  [[nodiscard]] const SaveTable& GetData() const { return *table_; }
  // The stored value when the tag holds the kind asked for. None when the tag is absent, and
  // none with a warning ("Refused the saved "TAG": ...") when it holds another kind.
  template <class T>
  [[nodiscard]] std::optional<T> TryLoadData(const std::string& tag) const {
    if (!HasTag(tag)) return std::nullopt;
    try {
      return LoadData<T>(tag, T{});
    } catch (const SaveTypeError&) {
      WarnRefused(tag);
      return std::nullopt;
    }
  }

 private:
  static void WarnRefused(const std::string& tag);
  const SaveTable* table_;
};

// A participant of the save store. Participants are known instances, so the store finds its
// scene's without walking the scene.
class ISaveLoad : public KnownInstances<ISaveLoad> {
 public:
  virtual ~ISaveLoad() = default;
  virtual void Save(SaveDataWrapper saveData) = 0;
  virtual void Load(LoadDataWrapper loadedData) = 0;
  virtual void LoadDefault() = 0;
  // Reading ahead, for a participant whose load holds long work that changes nothing of the
  // game (a site's building text read): the store hands it the table of a file whose seal is
  // still being checked. Load follows with that same table, or ForgetLoad when the file turns
  // out unreadable; neither comes without a PrepareLoad first. Both are optional.
  virtual void PrepareLoad(LoadDataWrapper loadedData) {}
  virtual void ForgetLoad() {}
};

// Takes part in the game reset that runs when the site moves on to another building.
class IResettable : public KnownInstances<IResettable> {
 public:
  virtual ~IResettable() = default;
  virtual void Reset() = 0;
};

}  // namespace cobbleton

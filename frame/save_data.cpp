/*
 * Keeps tagged values in first-written order, with an index from tag to position. A long text can
 * be owed: an empty entry holds its place until a read runs its maker. Get settles one tag,
 * Entries settles them all, and writing a tag drops what it owed. Even const reads can therefore
 * change the table, so threads must not share it unguarded.
 */
#include "frame/save_data.h"

#include <utility>

#include "engine/core/log.h"

namespace cobbleton {

void SaveTable::Set(const std::string& tag, SaveValue value) {
  if (!makers_.empty()) makers_.erase(tag);
  if (auto it = index_.find(tag); it != index_.end()) {
    entries_[it->second].second = std::move(value);
    return;
  }
  index_.emplace(tag, entries_.size());
  entries_.emplace_back(tag, std::move(value));
}

void SaveTable::SetText(const std::string& tag, TextMaker make) {
  Set(tag, std::string());
  // Stored after Set, which erases the tag's maker and creates the entry MakeTexts looks up.
  makers_[tag] = std::move(make);
}

void SaveTable::SetAll(SaveTable later, std::vector<SaveValue>* replaced) {
  for (auto& [tag, value] : later.entries_) {
    if (auto it = index_.find(tag); replaced != nullptr && it != index_.end()) {
      makers_.erase(tag);
      replaced->push_back(std::exchange(entries_[it->second].second, std::move(value)));
    } else {
      Set(tag, std::move(value));
    }
  }
  // Moved last, because the loop above erases the makers of the tags it writes.
  for (auto& [tag, make] : later.makers_) makers_[tag] = std::move(make);
}

void SaveTable::MakeTexts() const {
  if (makers_.empty()) return;
  for (auto& [tag, make] : makers_) entries_[index_.at(tag)].second = make();
  makers_.clear();
}

const std::vector<std::pair<std::string, SaveValue>>& SaveTable::Entries() const {
  MakeTexts();
  return entries_;
}

const SaveValue* SaveTable::Get(const std::string& tag) const {
  auto it = index_.find(tag);
  if (it == index_.end()) return nullptr;
  if (auto owed = makers_.find(tag); owed != makers_.end()) {
    entries_[it->second].second = owed->second();
    makers_.erase(owed);
  }
  // The pointer goes stale when a new tag is added or one is removed, since entries_ may move.
  return &entries_[it->second].second;
}

void SaveTable::Remove(const std::string& tag) {
  auto it = index_.find(tag);
  if (it == index_.end()) return;
  makers_.erase(tag);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
  // Erasing shifts later entries down: with A, B, C at 0, 1, 2, removing A leaves B at 0 and C at
  // 1.
  index_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

void SaveTable::Clear() {
  entries_.clear();
  makers_.clear();
  index_.clear();
}

const std::string* LoadDataWrapper::LoadText(const std::string& tag) const {
  const SaveValue* v = table_->Get(tag);
  if (!v) return nullptr;
  if (const auto* text = std::get_if<std::string>(v)) return text;
  throw SaveTypeError("Tag \"" + tag + "\" holds another kind of value");
}

void LoadDataWrapper::WarnRefused(const std::string& tag) {
  engine::Log::Warning("Refused the saved \"" + tag + "\": it holds another kind of value");
}

}  // namespace cobbleton

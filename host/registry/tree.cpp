/*
 * Keeps the registry tree in memory. Every lookup by name first goes through FoldName, so the maps
 * hold folded keys while the nodes and values keep the spelling they were created with. A key owns
 * its subkeys through shared pointers and a child points back with a raw one, so cutting a node
 * loose also clears its parent pointer. Removal and clearing both end in ReleaseContents, which
 * empties a subtree with a work list; comparison walks two trees the same way.
 */
#include "registry/tree.h"

#include <array>
#include <iterator>
#include <utility>

namespace unit::registry {

namespace {

struct RootEntry {
  Root root;
  std::u16string_view name;
};
// The first four entries must stay in the order of Root, because RootName indexes them by enum
// value. Names must be upper case, since ParseRoot compares them with folded input.
constexpr std::array<RootEntry, 8> kRootNames{{
    {Root::ClassesRoot, u"HKEY_CLASSES_ROOT"},
    {Root::CurrentUser, u"HKEY_CURRENT_USER"},
    {Root::LocalMachine, u"HKEY_LOCAL_MACHINE"},
    {Root::Users, u"HKEY_USERS"},
    {Root::ClassesRoot, u"HKCR"},
    {Root::CurrentUser, u"HKCU"},
    {Root::LocalMachine, u"HKLM"},
    {Root::Users, u"HKU"},
}};

char16_t FoldChar(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  // Latin-1 small letters sit 0x20 above their capitals, so 0xE9 becomes 0xC9. 0xF7 is the
  // division sign and has no case; 0xFF has its capital outside Latin-1, at 0x178.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  if (c == 0xFF) return 0x178;
  return c;
}

}  // namespace

std::u16string_view RootName(Root root) { return kRootNames[static_cast<size_t>(root)].name; }

std::optional<Root> ParseRoot(std::u16string_view name) {
  const std::u16string folded = FoldName(name);
  for (const auto& entry : kRootNames)
    if (folded == entry.name) return entry.root;
  return std::nullopt;
}

std::u16string FoldName(std::u16string_view name) {
  std::u16string folded(name);
  for (auto& c : folded) c = FoldChar(c);
  return folded;
}

// ---- Key

Key::~Key() { ReleaseContents(); }

// Releases every subkey and value without recursion: a chain of keys thousands deep (a hostile
// .reg file is enough to make one) must not become a chain of destructor calls. A node that is
// still held elsewhere (an open handle) survives, detached and marked deleted.

void Key::ReleaseContents() {
  // The key itself is not marked deleted here, which lets Tree::Clear empty a root that stays
  // usable.
  values_.clear();
  valueIndex_.clear();
  std::vector<std::shared_ptr<Key>> pending;
  for (auto& [folded, subkey] : subkeys_) pending.push_back(std::move(subkey));
  subkeys_.clear();
  while (!pending.empty()) {
    std::shared_ptr<Key> node = std::move(pending.back());
    pending.pop_back();
    node->deleted_ = true;
    // A handle may keep this node alive longer than its parent, so the raw pointer must not
    // remain.
    node->parent_ = nullptr;
    node->values_.clear();
    node->valueIndex_.clear();
    for (auto& [folded, subkey] : node->subkeys_) pending.push_back(std::move(subkey));
    node->subkeys_.clear();
    // `node` has no subkeys left, so releasing it here destroys at most this one node.
  }
}

void Key::MarkDeleted() {
  deleted_ = true;
  parent_ = nullptr;
  ReleaseContents();
}

// Steps through the map from the start, so the cost grows with the index. An index past the end
// gives null, and adding or removing a subkey can shift the positions after it.
std::shared_ptr<Key> Key::SubkeyAt(size_t index) const {
  if (index >= subkeys_.size()) return nullptr;
  return std::next(subkeys_.begin(), static_cast<std::ptrdiff_t>(index))->second;
}

std::vector<const Key*> Key::Subkeys() const {
  std::vector<const Key*> out;
  out.reserve(subkeys_.size());
  for (const auto& [folded, subkey] : subkeys_) out.push_back(subkey.get());
  return out;
}

std::shared_ptr<Key> Key::FindSubkey(std::u16string_view name) const {
  auto it = subkeys_.find(FoldName(name));
  return it == subkeys_.end() ? nullptr : it->second;
}

std::shared_ptr<Key> Key::AddSubkey(std::u16string_view name, bool* created) {
  // One lookup serves both cases: a missing name gets an empty slot that the next line fills, an
  // existing key is returned with its old spelling.
  auto [it, inserted] = subkeys_.try_emplace(FoldName(name));
  if (inserted) it->second = std::make_shared<Key>(std::u16string(name), this);
  if (created) *created = inserted;
  return it->second;
}

bool Key::RemoveSubkey(std::u16string_view name) {
  auto it = subkeys_.find(FoldName(name));
  if (it == subkeys_.end()) return false;
  // This share keeps the node alive after the erase, so it can still be marked.
  std::shared_ptr<Key> removed = std::move(it->second);
  subkeys_.erase(it);
  removed->MarkDeleted();
  return true;
}

const Value* Key::ValueAt(size_t index) const {
  if (index >= values_.size()) return nullptr;
  return &std::next(values_.begin(), static_cast<std::ptrdiff_t>(index))->second;
}

std::vector<const Value*> Key::Values() const {
  std::vector<const Value*> out;
  out.reserve(values_.size());
  for (const auto& [order, value] : values_) out.push_back(&value);
  return out;
}

const Value* Key::FindValue(std::u16string_view name) const {
  auto it = valueIndex_.find(FoldName(name));
  return it == valueIndex_.end() ? nullptr : &values_.at(it->second);
}

void Key::SetValue(std::u16string_view name, uint32_t type, std::vector<uint8_t> data) {
  // The number is used up only on insertion and never reused. Set A (0) and B (1), remove A, set A
  // again: it gets 2 and now enumerates after B.
  auto [it, inserted] = valueIndex_.try_emplace(FoldName(name), nextValue_);
  if (inserted) {
    values_[nextValue_++] = Value{std::u16string(name), type, std::move(data)};
    return;
  }
  Value& value = values_.at(it->second);
  value.type = type;
  value.data = std::move(data);
}

bool Key::RemoveValue(std::u16string_view name) {
  auto it = valueIndex_.find(FoldName(name));
  if (it == valueIndex_.end()) return false;
  // Goes first because it reads the order number out of the index entry that the next line
  // destroys.
  values_.erase(it->second);
  valueIndex_.erase(it);
  return true;
}

// ---- Tree

Tree::Tree() {
  for (size_t i = 0; i < kRootCount; ++i)
    roots_[i] = std::make_shared<Key>(std::u16string(RootName(static_cast<Root>(i))), nullptr);
}

void Tree::Clear() {
  for (auto& root : roots_) root->ReleaseContents();
}

bool Tree::operator==(const Tree& other) const {
  std::vector<std::pair<const Key*, const Key*>> pending;
  for (size_t i = 0; i < kRootCount; ++i) pending.emplace_back(roots_[i].get(), other.roots_[i].get());
  while (!pending.empty()) {
    auto [a, b] = pending.back();
    pending.pop_back();
    // Equal counts let the loops below advance both iterators while testing only one for the end.
    if (a->name() != b->name() || a->ValueCount() != b->ValueCount() || a->SubkeyCount() != b->SubkeyCount())
      return false;
    // Values are paired by position, not by order number, so gaps left by removed values do not
    // matter.
    auto va = a->values_.begin();
    for (auto vb = b->values_.begin(); vb != b->values_.end(); ++va, ++vb) {
      const Value& x = va->second;
      const Value& y = vb->second;
      if (x.name != y.name || x.type != y.type || x.data != y.data) return false;
    }
    auto sa = a->subkeys_.begin();
    for (auto sb = b->subkeys_.begin(); sb != b->subkeys_.end(); ++sa, ++sb) {
      // Folded names suffice here; a difference in case shows when the pair is popped.
      if (sa->first != sb->first) return false;
      pending.emplace_back(sa->second.get(), sb->second.get());
    }
  }
  return true;
}

// ---- Paths

std::optional<std::vector<std::u16string_view>> SplitKeyPath(std::u16string_view path) {
  std::vector<std::u16string_view> parts;
  // An empty path is valid and yields no parts, so Registry::Walk stays on the key it was given.
  if (path.empty()) return parts;
  // "A\B\" gives A and B. A lone backslash becomes empty and is refused in the loop. The parts are
  // views into the caller's text, which must outlive them.
  if (path.back() == u'\\') path.remove_suffix(1);
  size_t start = 0;
  while (true) {
    size_t end = path.find(u'\\', start);
    std::u16string_view part = path.substr(start, end == std::u16string_view::npos ? end : end - start);
    if (part.empty()) return std::nullopt;
    parts.push_back(part);
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

std::u16string KeyPath(const Key& key) {
  std::vector<const Key*> chain;
  // Climbs until a null parent, so a deleted key yields just its own name.
  for (const Key* k = &key; k; k = k->parent()) chain.push_back(k);
  std::u16string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += u'\\';
    path += (*it)->name();
  }
  return path;
}

}  // namespace unit::registry

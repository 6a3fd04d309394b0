// The registry's model: a tree of keys holding typed values. Plain data, no kernel: the .reg
// reader and writer and the exported Reg* calls all work on it.
//
// Names compare without regard to case and keep the case they were created with. Subkeys are
// kept sorted by their case-folded name, so enumeration and the written image never depend on
// the order of creation; values keep the order in which they were first set, as the platform
// enumerates them.
//
// Nodes are shared: an open key handle holds its node, so a key deleted while open stays valid
// memory and only reports itself deleted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace unit::registry {

// The predefined roots, in the order the writer emits them.
enum class Root : uint8_t { ClassesRoot, CurrentUser, LocalMachine, Users };
inline constexpr size_t kRootCount = 4;

// "HKEY_LOCAL_MACHINE" and so on.
std::u16string_view RootName(Root root);
// The long names and the short forms HKLM, HKCU, HKCR, HKU, in any case.
std::optional<Root> ParseRoot(std::u16string_view name);

// The folded form under which names are compared (ASCII and Latin-1 letters upper-cased, as
// the rest of the unit compares names).
std::u16string FoldName(std::u16string_view name);

// Longest key name component, in characters.
inline constexpr size_t kMaxKeyNameLength = 255;

struct Value {
  std::u16string name;  // empty: the key's default value
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

class Key {
 public:
  explicit Key(std::u16string name, Key* parent) : name_(std::move(name)), parent_(parent) {}
  ~Key();
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  const std::u16string& name() const { return name_; }
  // Null for a root and for a key that has been deleted.
  Key* parent() const { return parent_; }
  bool deleted() const { return deleted_; }

  // Subkeys, in folded-name order.
  size_t SubkeyCount() const { return subkeys_.size(); }
  std::shared_ptr<Key> SubkeyAt(size_t index) const;
  std::vector<const Key*> Subkeys() const;
  std::shared_ptr<Key> FindSubkey(std::u16string_view name) const;
  // The subkey of that name, created when missing; `created` tells which happened.
  std::shared_ptr<Key> AddSubkey(std::u16string_view name, bool* created = nullptr);
  // Removes the subkey with everything below it; every removed node is marked deleted.
  bool RemoveSubkey(std::u16string_view name);

  // Values, in the order they were first set.
  size_t ValueCount() const { return values_.size(); }
  const Value* ValueAt(size_t index) const;
  std::vector<const Value*> Values() const;
  const Value* FindValue(std::u16string_view name) const;
  // Sets or replaces a value; a replaced value keeps its position and the case of its name.
  void SetValue(std::u16string_view name, uint32_t type, std::vector<uint8_t> data);
  bool RemoveValue(std::u16string_view name);

 private:
  friend class Tree;
  void MarkDeleted();
  void ReleaseContents();

  std::u16string name_;
  Key* parent_;
  bool deleted_ = false;
  std::map<std::u16string, std::shared_ptr<Key>> subkeys_;  // by folded name
  // Values by order of first setting; the index maps folded names to that order.
  std::map<uint64_t, Value> values_;
  std::map<std::u16string, uint64_t> valueIndex_;
  uint64_t nextValue_ = 0;
};

class Tree {
 public:
  Tree();
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  Key& root(Root root) { return *roots_[static_cast<size_t>(root)]; }
  const Key& root(Root root) const { return *roots_[static_cast<size_t>(root)]; }
  std::shared_ptr<Key> RootNode(Root root) const { return roots_[static_cast<size_t>(root)]; }

  // Empties every root; nodes still held elsewhere are marked deleted.
  void Clear();

  // Two trees hold the same keys (same names, same case) and the same values in the same order.
  bool operator==(const Tree& other) const;

 private:
  std::shared_ptr<Key> roots_[kRootCount];
};

// Splits a key path at backslashes. An empty component (a leading or doubled backslash, or
// the path "\\" alone) is refused with nullopt; one trailing backslash is accepted. Lengths
// are for the caller to check.
std::optional<std::vector<std::u16string_view>> SplitKeyPath(std::u16string_view path);

// The full path of a key: "HKEY_LOCAL_MACHINE\Software\X".
std::u16string KeyPath(const Key& key);

}  // namespace unit::registry

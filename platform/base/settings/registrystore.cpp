// Hive files, their process-wide cache and the keyed operations over the roots' layers.
#include "platform/base/settings/registrystore.h"

#include "platform/base/settings/journaledfile.h"
#include "platform/base/settings/settingstext.h"
#include "platform/base/settings/storechangeset.h"
#include "platform/base/settings/storefile.h"
#include "platform/base/settings/utf8text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace vlm::reg {

namespace {

// Keys deeper than this are not kept: a hive holding one is damaged (the limit of the platform
// whose registry this mirrors, and far more than any caller uses).
constexpr size_t kMaxKeyDepth = 512;

// A key with its values and subkeys in their order, each also found through a hash of its
// case-folded name.
struct Node {
  std::u16string name;
  std::vector<Value> values;
  std::vector<std::unique_ptr<Node>> keys;
  std::unordered_map<std::u16string, size_t> valueIndex;
  std::unordered_map<std::u16string, size_t> keyIndex;

  Node* child(std::u16string_view n)
  {
    const auto it = keyIndex.find(lowerCaseKey(n));
    return it == keyIndex.end() ? nullptr : keys[it->second].get();
  }
  Node& childFor(std::u16string_view n)
  {
    if (Node* k = child(n)) return *k;
    keys.push_back(std::make_unique<Node>());
    keys.back()->name.assign(n);
    keyIndex.emplace(lowerCaseKey(n), keys.size() - 1);
    return *keys.back();
  }
  bool eraseChild(std::u16string_view n)
  {
    const auto it = keyIndex.find(lowerCaseKey(n));
    if (it == keyIndex.end()) return false;
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(it->second));
    keyIndex.clear();
    for (size_t i = 0; i < keys.size(); ++i) keyIndex.emplace(lowerCaseKey(keys[i]->name), i);
    return true;
  }
  Value* value(std::u16string_view n)
  {
    const auto it = valueIndex.find(lowerCaseKey(n));
    return it == valueIndex.end() ? nullptr : &values[it->second];
  }
  // Sets the value, keeping the spelling of an existing value's name.
  void setValue(const Value& v)
  {
    if (Value* old = value(v.name)) {
      std::u16string keptName = std::move(old->name);
      *old = v;
      old->name = std::move(keptName);
      return;
    }
    values.push_back(v);
    valueIndex.emplace(lowerCaseKey(v.name), values.size() - 1);
  }
  bool eraseValue(std::u16string_view n)
  {
    const auto it = valueIndex.find(lowerCaseKey(n));
    if (it == valueIndex.end()) return false;
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(it->second));
    reindexValues();
    return true;
  }
  void reindexValues()
  {
    valueIndex.clear();
    for (size_t i = 0; i < values.size(); ++i) valueIndex.emplace(lowerCaseKey(values[i].name), i);
  }
};

Node* walk(Node& root, const KeyPath& path)
{
  Node* node = &root;
  for (const auto& part : path)
    if (!(node = node->child(part))) return nullptr;
  return node;
}

Node& walkCreating(Node& root, const KeyPath& path)
{
  Node* node = &root;
  for (const auto& part : path) node = &node->childFor(part);
  return *node;
}

bool parseStoredValue(const std::u16string& stored, Value& v)
{
  if (stored.starts_with(u"sz:")) {
    v.type = REG_SZ;
    v.text = stored.substr(3);
    return true;
  }
  if (stored.starts_with(u"dword:")) {
    const std::string digits = toUtf8(std::u16string_view(stored).substr(6));
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos)
      return false;
    const unsigned long long n = std::strtoull(digits.c_str(), nullptr, 10);
    if (n > 0xFFFFFFFFull) return false;
    v.type = REG_DWORD;
    v.number = static_cast<DWORD>(n);
    return true;
  }
  return false;
}

std::u16string storedValue(const Value& v)
{
  if (v.type == REG_DWORD) return u"dword:" + fromUtf8(std::to_string(v.number));
  return u"sz:" + v.text;
}

// The tree as sections in depth-first order, walked with a stack of its own (never recursion, so
// no stored depth can exhaust the thread's stack).
std::vector<SettingsSection> flatten(const Node& root)
{
  std::vector<SettingsSection> out;
  struct Step {
    const Node* node;
    size_t next;
  };
  std::vector<Step> stack{{&root, 0}};
  KeyPath path;
  auto emit = [&](const Node& node) {
    // A key is written when it holds values or has no subkeys (so empty keys survive).
    if (!node.values.empty() || node.keys.empty()) {
      SettingsSection s{joinKeyPath(path), {}};
      s.entries.reserve(node.values.size());
      for (const auto& v : node.values) s.entries.push_back({v.name, storedValue(v)});
      out.push_back(std::move(s));
    }
  };
  emit(root);
  while (!stack.empty()) {
    Step& top = stack.back();
    if (top.next == top.node->keys.size()) {
      stack.pop_back();
      if (!path.empty()) path.pop_back();
      continue;
    }
    const Node& child = *top.node->keys[top.next++];
    path.push_back(child.name);
    emit(child);
    stack.push_back({&child, 0});
  }
  return out;
}

void reportProblem(const std::string& text, bool damaged)
{
  reportStoreProblem(text, damaged ? "Error - Damaged Settings File" : "Error - Cannot Read Settings");
}

class Hive : public JournaledFile<Node> {
public:
  Hive(std::string file, bool perUser)
      : JournaledFile<Node>(std::move(file), perUser ? 0600 : 0644, perUser)
  {
  }

  template <class F>
  auto read(F&& f)
  {
    std::lock_guard guard(mutex_);
    refresh();
    return f(model_);
  }

  // Runs one change on the process's copy. Inside a change set the file is written when the set
  // ends; otherwise at once (one locked read-merge-write). change leaves the tree untouched when
  // it fails.
  LONG modify(std::function<LONG(Node&)> change)
  {
    std::lock_guard guard(mutex_);
    const bool deferred = storeChangeSetOpen();
    refresh();
    // A hive that cannot be written refuses the first change of a set, so callers learn of it
    // then rather than losing the set at its end.
    if (!hasChanges() && !unreadable() && !writable()) return ERROR_ACCESS_DENIED;
    const long r = apply([change = std::move(change)](Node& root) -> long { return change(root); });
    if (r != ERROR_SUCCESS) return static_cast<LONG>(r);
    if (deferred) {
      deferStoreCommit(this, [this] { return commit(); });
      return ERROR_SUCCESS;
    }
    return commitNow() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
  }

  bool commit()
  {
    std::lock_guard guard(mutex_);
    return commitNow();
  }

protected:
  size_t parse(std::string_view bytes, Node& root) override
  {
    ParsedSettings parsed = parseSettingsText(bytes);
    size_t damaged = parsed.damage.size();
    for (const auto& s : parsed.sections) {
      const KeyPath path = splitKeyPath(s.name);
      if (path.size() > kMaxKeyDepth) {
        damaged += 1;
        continue;
      }
      Node& node = walkCreating(root, path);
      for (const auto& e : s.entries) {
        Value v;
        v.name = e.name;
        if (!parseStoredValue(e.value, v)) {
          ++damaged;
          continue;
        }
        node.setValue(v);
        node.value(v.name)->name = v.name; // a later line of the same name wins, spelling too
      }
    }
    return damaged;
  }

  std::string format(const Node& root) override
  {
    return formatSettingsText(flatten(root), u"Velmora Lite registry hive");
  }

  void problemFound(const std::string& text, bool damaged) override { reportProblem(text, damaged); }

private:
  bool commitNow()
  {
    std::string error;
    if (commitLocked(&error)) {
      toldLockBusy_ = false;
      forgetUnsavedStoreCommit(this);
      return true;
    }
    // A lock held elsewhere is told in the window once, until a write succeeds again; the
    // changes stay in memory and go with the next write, or with the last try at the end.
    keepUnsavedStoreCommit(this, [this] { return commit(); }, error);
    if (lockBusy() && !toldLockBusy_ && !storeWritesAreLast()) {
      toldLockBusy_ = true;
      reportStoreProblem(error + " The changes are kept and written with the next change, or when Velmora Lite ends.",
                         "Error - Settings File Locked");
    } else {
      std::fprintf(stderr, "velmora-lite: %s\n", error.c_str());
    }
    return false;
  }

  bool toldLockBusy_ = false;
};

Hive& hiveAt(const std::string& file, bool perUser)
{
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<Hive>> hives;
  std::lock_guard guard(mutex);
  auto& slot = hives[file];
  if (!slot) slot = std::make_unique<Hive>(file, perUser);
  return *slot;
}

std::string machineFolder()
{
  const char* dir = std::getenv(kMachineRegistryDirVariable);
  return dir && *dir ? std::string(dir) : std::string("/etc/velmora-lite");
}

struct Layer {
  Hive* hive;
  KeyPath path; // inside the hive
};

// The layers that make up root\path, the one that takes new keys and values first. virtualRoot is
// set for HKEY_USERS itself, which exists but holds nothing but ".DEFAULT".
std::vector<Layer> layersOf(HKEY root, const KeyPath& path, bool* virtualRoot = nullptr)
{
  if (virtualRoot) *virtualRoot = false;
  switch (root) {
  case HKEY_CURRENT_USER: return {{&hiveAt(userHivePath(), true), path}};
  case HKEY_LOCAL_MACHINE: return {{&hiveAt(machineHivePath(), false), path}};
  case HKEY_USERS:
    if (path.empty()) {
      if (virtualRoot) *virtualRoot = true;
      return {};
    }
    if (!equalsNoCase(path[0], u".DEFAULT")) return {};
    return {{&hiveAt(defaultUserHivePath(), false), KeyPath(path.begin() + 1, path.end())}};
  case HKEY_CLASSES_ROOT: {
    KeyPath classes{u"Software", u"Classes"};
    classes.insert(classes.end(), path.begin(), path.end());
    return {{&hiveAt(userHivePath(), true), classes}, {&hiveAt(machineHivePath(), false), classes}};
  }
  default: return {};
  }
}

bool layerHasKey(Layer& layer)
{
  return layer.hive->read([&](Node& root) { return walk(root, layer.path) != nullptr; });
}

} // namespace

KeyPath splitKeyPath(std::u16string_view path)
{
  KeyPath parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(u'\\', start);
    if (end == std::u16string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::u16string joinKeyPath(const KeyPath& path)
{
  std::u16string out;
  for (const auto& p : path) {
    if (!out.empty()) out += u'\\';
    out += p;
  }
  return out;
}

std::string userHivePath()
{
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = ::getpwuid(::getuid());
      home = pw ? pw->pw_dir : "/tmp";
    }
    base = std::string(home) + "/.config";
  }
  return base + "/velmora-lite/user.reg";
}

std::string machineHivePath() { return machineFolder() + "/machine.reg"; }
std::string defaultUserHivePath() { return machineFolder() + "/default-user.reg"; }

bool isRoot(HKEY key)
{
  return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_USERS;
}

bool keyExists(HKEY root, const KeyPath& path)
{
  bool virtualRoot = false;
  auto layers = layersOf(root, path, &virtualRoot);
  if (virtualRoot) return true;
  return std::any_of(layers.begin(), layers.end(), [](Layer& l) { return layerHasKey(l); });
}

// Changes are kept by the hive and run again on the file's newer content when another process
// replaced it before they were written, so they capture what they need by value.

LONG createKey(HKEY root, const KeyPath& path, bool* created)
{
  if (created) *created = false;
  if (keyExists(root, path)) return ERROR_SUCCESS;
  auto layers = layersOf(root, path);
  if (layers.empty()) return ERROR_ACCESS_DENIED;
  // A key the hive would refuse to read back is not made.
  if (layers[0].path.size() > kMaxKeyDepth) return ERROR_ACCESS_DENIED;
  const LONG r = layers[0].hive->modify([p = layers[0].path](Node& tree) {
    walkCreating(tree, p);
    return ERROR_SUCCESS;
  });
  if (created) *created = r == ERROR_SUCCESS;
  return r;
}

LONG readValue(HKEY root, const KeyPath& path, std::u16string_view name, Value& out)
{
  for (auto& layer : layersOf(root, path)) {
    const bool found = layer.hive->read([&](Node& r) {
      Node* node = walk(r, layer.path);
      Value* v = node ? node->value(name) : nullptr;
      if (v) out = *v;
      return v != nullptr;
    });
    if (found) return ERROR_SUCCESS;
  }
  return ERROR_FILE_NOT_FOUND;
}

LONG writeValue(HKEY root, const KeyPath& path, const Value& value)
{
  auto layers = layersOf(root, path);
  if (layers.empty()) return ERROR_ACCESS_DENIED;
  if (!keyExists(root, path)) return ERROR_KEY_DELETED;
  const bool merged = layers.size() > 1;
  return layers[0].hive->modify([p = layers[0].path, value, merged](Node& tree) {
    Node* node = walk(tree, p);
    if (!node && !merged) return ERROR_KEY_DELETED; // removed by another process meanwhile
    if (!node) node = &walkCreating(tree, p);
    node->setValue(value);
    return ERROR_SUCCESS;
  });
}

LONG deleteValue(HKEY root, const KeyPath& path, std::u16string_view name)
{
  LONG result = ERROR_FILE_NOT_FOUND;
  for (auto& layer : layersOf(root, path)) {
    const LONG r = layer.hive->modify([p = layer.path, n = std::u16string(name)](Node& tree) {
      Node* node = walk(tree, p);
      return node && node->eraseValue(n) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    if (r == ERROR_FILE_NOT_FOUND) continue;
    if (result == ERROR_FILE_NOT_FOUND || r != ERROR_SUCCESS) result = r;
  }
  return result;
}

LONG renameValue(HKEY root, const KeyPath& path, std::u16string_view oldName, std::u16string_view newName)
{
  for (auto& layer : layersOf(root, path)) {
    const LONG r = layer.hive->modify(
        [p = layer.path, from = std::u16string(oldName), to = std::u16string(newName)](Node& tree) {
          Node* node = walk(tree, p);
          if (!node || !node->value(from)) return ERROR_FILE_NOT_FOUND;
          if (!equalsNoCase(from, to)) node->eraseValue(to);
          node->value(from)->name = to;
          node->reindexValues();
          return ERROR_SUCCESS;
        });
    if (r != ERROR_FILE_NOT_FOUND) return r;
  }
  return ERROR_FILE_NOT_FOUND;
}

LONG deleteKey(HKEY root, const KeyPath& path, bool recursive)
{
  LONG result = ERROR_FILE_NOT_FOUND;
  for (auto& layer : layersOf(root, path)) {
    if (layer.path.empty()) return ERROR_ACCESS_DENIED;
    const LONG r = layer.hive->modify([p = layer.path, recursive](Node& tree) {
      Node* parent = walk(tree, KeyPath(p.begin(), p.end() - 1));
      Node* node = parent ? parent->child(p.back()) : nullptr;
      if (!node) return ERROR_FILE_NOT_FOUND;
      if (!recursive && !node->keys.empty()) return ERROR_ACCESS_DENIED;
      parent->eraseChild(p.back());
      return ERROR_SUCCESS;
    });
    // The first real outcome counts; a failure in a later layer is still reported.
    if (r == ERROR_FILE_NOT_FOUND) continue;
    if (result == ERROR_FILE_NOT_FOUND || r != ERROR_SUCCESS) result = r;
  }
  return result;
}

namespace {

// Names of several layers, each once (the first layer's spelling), looked up through a hash.
class NameList {
public:
  void add(const std::u16string& name)
  {
    if (seen_.insert(lowerCaseKey(name)).second) names.push_back(name);
  }
  std::vector<std::u16string> names;

private:
  std::unordered_set<std::u16string> seen_;
};

} // namespace

std::vector<std::u16string> valueNames(HKEY root, const KeyPath& path)
{
  NameList list;
  for (auto& layer : layersOf(root, path)) {
    layer.hive->read([&](Node& tree) {
      if (Node* node = walk(tree, layer.path))
        for (const auto& v : node->values) list.add(v.name);
      return 0;
    });
  }
  return std::move(list.names);
}

std::vector<std::u16string> subKeyNames(HKEY root, const KeyPath& path)
{
  bool virtualRoot = false;
  auto layers = layersOf(root, path, &virtualRoot);
  if (virtualRoot) return {u".DEFAULT"};
  NameList list;
  for (auto& layer : layers) {
    layer.hive->read([&](Node& tree) {
      if (Node* node = walk(tree, layer.path))
        for (const auto& k : node->keys) list.add(k->name);
      return 0;
    });
  }
  return std::move(list.names);
}

} // namespace vlm::reg

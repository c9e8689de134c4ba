// Hive files, their process-wide cache and the keyed operations over the roots' layers.
#include "platform/base/settings/registrystore.h"

#include "platform/base/settings/settingstext.h"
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

namespace vlm::reg {

namespace {

struct Node {
  std::u16string name;
  std::vector<Value> values;
  std::vector<std::unique_ptr<Node>> keys;

  Node* child(std::u16string_view n)
  {
    for (auto& k : keys)
      if (equalsNoCase(k->name, n)) return k.get();
    return nullptr;
  }
  Node& childFor(std::u16string_view n)
  {
    if (Node* k = child(n)) return *k;
    keys.push_back(std::make_unique<Node>());
    keys.back()->name.assign(n);
    return *keys.back();
  }
  Value* value(std::u16string_view n)
  {
    for (auto& v : values)
      if (equalsNoCase(v.name, n)) return &v;
    return nullptr;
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
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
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

void flatten(const Node& node, KeyPath& path, std::vector<SettingsSection>& out)
{
  // A key is written when it holds values or has no subkeys (so empty keys survive).
  if (!node.values.empty() || node.keys.empty()) {
    SettingsSection s{joinKeyPath(path), {}};
    for (const auto& v : node.values) s.entries.push_back({v.name, storedValue(v)});
    out.push_back(std::move(s));
  }
  for (const auto& k : node.keys) {
    path.push_back(k->name);
    flatten(*k, path, out);
    path.pop_back();
  }
}

class Hive {
public:
  Hive(std::string file, bool perUser) : file_(std::move(file)), perUser_(perUser) {}

  template <class F>
  auto read(F&& f)
  {
    std::lock_guard guard(mutex_);
    refresh();
    return f(root_);
  }

  // Runs one change as read-merge-write under the hive lock. change leaves the tree untouched when
  // it fails.
  LONG modify(const std::function<LONG(Node&)>& change)
  {
    std::lock_guard guard(mutex_);
    StoreFileLock lock(file_, perUser_);
    if (!lock.locked()) return ERROR_ACCESS_DENIED;
    refresh();
    const LONG result = change(root_);
    if (result != ERROR_SUCCESS) return result;
    std::vector<SettingsSection> sections;
    KeyPath path;
    flatten(root_, path, sections);
    std::string error;
    bool ok = true;
    if (!damagedOriginal_.empty()) {
      ok = writeFileAtomic(file_ + ".bad", damagedOriginal_, 0600, false, &error);
      if (ok) damagedOriginal_.clear();
    }
    ok = ok && writeFileAtomic(file_, formatSettingsText(sections, u"Velmora Lite registry hive"),
                               perUser_ ? 0600 : 0644, perUser_, &error);
    haveSignature_ = ok && currentSignature(file_, signature_);
    if (!ok) {
      std::fprintf(stderr, "velmora-lite: %s\n", error.c_str());
      return ERROR_WRITE_FAULT;
    }
    return ERROR_SUCCESS;
  }

private:
  void refresh()
  {
    FileSignature now;
    if (!currentSignature(file_, now)) {
      root_ = Node{};
      haveSignature_ = false;
      return;
    }
    if (haveSignature_ && now == signature_) return;
    std::string bytes;
    std::string error;
    root_ = Node{};
    haveSignature_ = false;
    if (readWholeFile(file_, bytes, &signature_, &error) != FileReadResult::ok) {
      std::fprintf(stderr, "velmora-lite: %s; the registry file is taken as empty\n", error.c_str());
      return;
    }
    haveSignature_ = true;
    ParsedSettings parsed = parseSettingsText(bytes);
    size_t damaged = parsed.damage.size();
    for (const auto& s : parsed.sections) {
      Node& node = walkCreating(root_, splitKeyPath(s.name));
      for (const auto& e : s.entries) {
        Value v;
        v.name = e.name;
        if (!parseStoredValue(e.value, v)) {
          ++damaged;
          continue;
        }
        if (Value* old = node.value(v.name)) *old = v;
        else node.values.push_back(std::move(v));
      }
    }
    if (damaged > 0) {
      damagedOriginal_ = std::move(bytes);
      std::fprintf(stderr,
                   "velmora-lite: registry file \"%s\": %zu unreadable entries were skipped; the file "
                   "as it was is kept as \"%s.bad\" at the next change\n",
                   file_.c_str(), damaged, file_.c_str());
    }
  }

  std::string file_;
  bool perUser_;
  std::mutex mutex_;
  Node root_;
  FileSignature signature_;
  bool haveSignature_ = false;
  std::string damagedOriginal_;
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

LONG createKey(HKEY root, const KeyPath& path, bool* created)
{
  if (created) *created = false;
  if (keyExists(root, path)) return ERROR_SUCCESS;
  auto layers = layersOf(root, path);
  if (layers.empty()) return ERROR_ACCESS_DENIED;
  return layers[0].hive->modify([&](Node& r) {
    if (!walk(r, layers[0].path) && created) *created = true;
    walkCreating(r, layers[0].path);
    return ERROR_SUCCESS;
  });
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
  return layers[0].hive->modify([&](Node& r) {
    Node* node = walk(r, layers[0].path);
    if (!node && !merged) return ERROR_KEY_DELETED; // removed by another process meanwhile
    if (!node) node = &walkCreating(r, layers[0].path);
    if (Value* old = node->value(value.name)) {
      std::u16string keptName = std::move(old->name);
      *old = value;
      old->name = std::move(keptName);
    } else {
      node->values.push_back(value);
    }
    return ERROR_SUCCESS;
  });
}

LONG deleteValue(HKEY root, const KeyPath& path, std::u16string_view name)
{
  LONG result = ERROR_FILE_NOT_FOUND;
  for (auto& layer : layersOf(root, path)) {
    const LONG r = layer.hive->modify([&](Node& tree) {
      Node* node = walk(tree, layer.path);
      if (!node || !node->value(name)) return ERROR_FILE_NOT_FOUND;
      std::erase_if(node->values, [&](const Value& v) { return equalsNoCase(v.name, name); });
      return ERROR_SUCCESS;
    });
    if (r == ERROR_FILE_NOT_FOUND) continue;
    if (result == ERROR_FILE_NOT_FOUND || r != ERROR_SUCCESS) result = r;
  }
  return result;
}

LONG renameValue(HKEY root, const KeyPath& path, std::u16string_view oldName, std::u16string_view newName)
{
  for (auto& layer : layersOf(root, path)) {
    const LONG r = layer.hive->modify([&](Node& tree) {
      Node* node = walk(tree, layer.path);
      if (!node || !node->value(oldName)) return ERROR_FILE_NOT_FOUND;
      if (!equalsNoCase(oldName, newName))
        std::erase_if(node->values, [&](const Value& v) { return equalsNoCase(v.name, newName); });
      node->value(oldName)->name.assign(newName);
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
    const LONG r = layer.hive->modify([&](Node& tree) {
      Node* parent = walk(tree, KeyPath(layer.path.begin(), layer.path.end() - 1));
      Node* node = parent ? parent->child(layer.path.back()) : nullptr;
      if (!node) return ERROR_FILE_NOT_FOUND;
      if (!recursive && !node->keys.empty()) return ERROR_ACCESS_DENIED;
      std::erase_if(parent->keys, [&](const std::unique_ptr<Node>& k) { return k.get() == node; });
      return ERROR_SUCCESS;
    });
    // The first real outcome counts; a failure in a later layer is still reported.
    if (r == ERROR_FILE_NOT_FOUND) continue;
    if (result == ERROR_FILE_NOT_FOUND || r != ERROR_SUCCESS) result = r;
  }
  return result;
}

std::vector<std::u16string> valueNames(HKEY root, const KeyPath& path)
{
  std::vector<std::u16string> names;
  for (auto& layer : layersOf(root, path)) {
    layer.hive->read([&](Node& tree) {
      if (Node* node = walk(tree, layer.path))
        for (const auto& v : node->values)
          if (std::none_of(names.begin(), names.end(), [&](const auto& n) { return equalsNoCase(n, v.name); }))
            names.push_back(v.name);
      return 0;
    });
  }
  return names;
}

std::vector<std::u16string> subKeyNames(HKEY root, const KeyPath& path)
{
  bool virtualRoot = false;
  auto layers = layersOf(root, path, &virtualRoot);
  if (virtualRoot) return {u".DEFAULT"};
  std::vector<std::u16string> names;
  for (auto& layer : layers) {
    layer.hive->read([&](Node& tree) {
      if (Node* node = walk(tree, layer.path))
        for (const auto& k : node->keys)
          if (std::none_of(names.begin(), names.end(), [&](const auto& n) { return equalsNoCase(n, k->name); }))
            names.push_back(k->name);
      return 0;
    });
  }
  return names;
}

} // namespace vlm::reg

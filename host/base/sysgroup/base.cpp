/*
 * Keeps the process-wide tables behind run-time typing, object creation, interface adapters and
 * message texts. Libraries fill them by registering class descriptions, factories, adapters and
 * catalogues, and later lookups read the same tables through one accessor. Class descriptions are
 * linked to their base, so kind tests and adapter queries climb from an object's own class towards
 * the root. Adapters are keyed by the address of a description, so register and look them up with
 * the same pointer.
 */
#include <memory>
#include <utility>

#include "kovbase.h"

KovBaseUnknown::~KovBaseUnknown() = default;

bool KovBaseUnknown::IsA(const char* class_name) const {
  const KovMetaObject* m = GetMetaObject();
  return m && class_name && m->ClassName() == class_name;
}

// Unlike IsA, which compares the object's own class name only, this also accepts the name of any
// ancestor.
bool KovBaseUnknown::IsAKindOf(const char* class_name) const {
  const KovMetaObject* m = GetMetaObject();
  return m && m->IsAKindOf(class_name);
}

KovMetaObject::KovMetaObject(const char* name, int version, const KovMetaObject* base,
                             const char* extension, const char* coupler)
    : name_(name ? name : ""),
      version_(version),
      base_(base),
      extension_(extension ? extension : ""),
      coupler_(coupler ? coupler : "") {}

bool KovMetaObject::IsAKindOf(const char* class_name) const {
  if (!class_name) return false;
  for (const KovMetaObject* m = this; m; m = m->base_)
    if (m->name_ == class_name) return true;
  return false;
}

namespace {

// Never destroyed: libraries register from static initialisers and may look
// up from static destructors.
struct Registry {
  std::map<std::string, std::unique_ptr<KovMetaObject>> metas;
  std::map<std::string, KovFactory> factories;
  std::map<std::pair<const KovMetaObject*, std::string>, KovAdapterFactory> adapters;
  std::map<const KovMetaObject*, std::vector<std::string>> interfaces;
  std::map<std::string, std::map<std::string, std::string>> catalogues;
};

// The table is built on first use, so registration works whatever order the static initialisers of
// different libraries run in.
Registry& R() {
  static auto* r = new Registry;
  return *r;
}

}  // namespace

KovMetaObject* fct_RetrieveMetaObject(const char* name, int version, const KovMetaObject* base,
                                      const char* extension, const char* coupler) {
  auto& slot = R().metas[name ? name : ""];
  // The first call for a name fixes its description; later calls return the same pointer and
  // ignore their other arguments. The pointer stays valid as the map grows, since the map owns the
  // object indirectly. A null name shares the entry of the empty name.
  if (!slot) slot = std::make_unique<KovMetaObject>(name, version, base, extension, coupler);
  return slot.get();
}

void KovFillDictionary(const char* name, KovFactory factory) {
  if (name) R().factories[name] = factory;
}

void KovFillDictionary(const KovMetaObject* klass, const char* interface_name,
                       KovAdapterFactory adapter, int /*flags*/) {
  if (!klass || !interface_name) return;
  auto key = std::make_pair(klass, std::string(interface_name));
  // This test must come before the assignment below, which creates the key. It lists an interface
  // once, in order of first registration, while a repeated registration still replaces the
  // adapter.
  if (!R().adapters.count(key)) R().interfaces[klass].push_back(interface_name);
  R().adapters[key] = adapter;
}

KovFactory KovLookupDictionary(const char* name) {
  auto it = R().factories.find(name ? name : "");
  return it == R().factories.end() ? nullptr : it->second;
}

KovAdapterFactory KovLookupDictionary(const KovMetaObject* klass, const char* interface_name) {
  auto it = R().adapters.find({klass, interface_name ? interface_name : ""});
  return it == R().adapters.end() ? nullptr : it->second;
}

// The nearest class wins: with adapters on both a class and its base, the class's own is called. A
// null factory counts as absent, so the search goes on to the base. Once a factory is found its
// result is final, even if null.
KovBaseUnknown* KovQueryAdapter(KovBaseUnknown* object, const char* interface_name) {
  if (!object) return nullptr;
  for (const KovMetaObject* m = object->GetMetaObject(); m; m = m->Base())
    if (KovAdapterFactory f = KovLookupDictionary(m, interface_name)) return f(object);
  return nullptr;
}

// Gives the interfaces registered on this exact class; those of its bases are not included.
std::vector<std::string> KovDictionaryInterfaces(const KovMetaObject* klass) {
  auto it = R().interfaces.find(klass);
  return it == R().interfaces.end() ? std::vector<std::string>{} : it->second;
}

void KovMsgCatalog::DefineMsgCatalog(const std::string& name,
                                     const std::map<std::string, std::string>& entries) {
  // Replaces the whole catalogue of that name; earlier entries are not merged.
  R().catalogues[name] = entries;
}

bool KovMsgCatalog::LoadMsgCatalog(const std::string& name) { return R().catalogues.count(name) != 0; }

KovUnicodeString KovMsg::BuildMessage(const std::string& catalogue, const std::string& key,
                                      const KovUnicodeString& parameter) {
  auto c = R().catalogues.find(catalogue);
  // An unknown catalogue or key yields the key itself as the text, without parameter substitution.
  if (c == R().catalogues.end() || !c->second.count(key)) return KovUnicodeFromBytes(key.c_str());
  KovUnicodeString text = KovUnicodeFromBytes(c->second.at(key).c_str());
  // The search resumes after the inserted parameter, so a parameter that itself contains "/P1" is
  // not expanded again and the loop ends.
  const KovUnicodeString mark = u"/P1";
  for (std::size_t at = text.find(mark); at != KovUnicodeString::npos;
       at = text.find(mark, at + parameter.size()))
    text.replace(at, mark.size(), parameter);
  return text;
}

KovUnicodeString KovUnicodeFromBytes(const char* bytes) {
  KovUnicodeString out;
  // Each byte becomes one code unit of the same value. The unsigned cast keeps 0xE9 as U+00E9; a
  // signed char would extend to 0xFFE9.
  for (const char* p = bytes; p && *p; ++p) out.push_back(static_cast<unsigned char>(*p));
  return out;
}

std::string KovUnicodeToUtf8(const KovUnicodeString& text) {
  std::string out;
  for (char16_t u : text) {
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

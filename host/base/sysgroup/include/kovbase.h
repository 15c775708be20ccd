// Stand-in for the host's base object services: result codes, the base
// object with its interface query, meta-classes, the dictionary of factories
// registered by name, message catalogues and Unicode text helpers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kov/legacy.h"
#include "kovtrace.h"

// Result codes of the host's operations.
using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

class KovMetaObject;

// Root of every host object. An interface of an object is one of its base
// classes; asking for an interface the object lacks answers null, which the
// callers treat as "skip". Objects belong to whoever created them (the
// drawing owns its geometry); handles are plain pointers.
class KOV_EXPORT KovBaseUnknown {
 public:
  KovBaseUnknown() = default;
  virtual ~KovBaseUnknown();
  KovBaseUnknown(const KovBaseUnknown&) = default;
  KovBaseUnknown& operator=(const KovBaseUnknown&) = default;

  template <typename I>
  I* QueryInterface() {
    return dynamic_cast<I*>(this);
  }
  // The meta-class of the object; null for objects without one.
  virtual const KovMetaObject* GetMetaObject() const { return nullptr; }
  bool IsA(const char* class_name) const;
  bool IsAKindOf(const char* class_name) const;
};
using KovBaseUnknown_var = KovBaseUnknown*;

// A class described by name, with its base class, a version word, the file
// extension it opens and its coupler name.
class KOV_EXPORT KovMetaObject {
 public:
  KovMetaObject(const char* name, int version, const KovMetaObject* base, const char* extension,
                const char* coupler);
  const std::string& ClassName() const { return name_; }
  const KovMetaObject* Base() const { return base_; }
  int Version() const { return version_; }
  const std::string& Extension() const { return extension_; }
  const std::string& Coupler() const { return coupler_; }
  bool IsAKindOf(const char* class_name) const;

 private:
  std::string name_;
  int version_;
  const KovMetaObject* base_;
  std::string extension_;
  std::string coupler_;
};

// The meta-class of that name, made on the first call and kept for the
// process; later calls with the same name answer the same object.
KOV_EXPORT KovMetaObject* fct_RetrieveMetaObject(const char* name, int version,
                                                 const KovMetaObject* base,
                                                 const char* extension, const char* coupler);

// The host's dictionary: factories entered by name, and interface adapters
// entered by (class, interface). An adapter factory makes, for one object,
// a new adapter that answers the interface by forwarding to the object; the
// caller owns the adapter.
using KovFactory = void* (*)();
using KovAdapterFactory = KovBaseUnknown* (*)(KovBaseUnknown* object);
KOV_EXPORT void KovFillDictionary(const char* name, KovFactory factory);
KOV_EXPORT void KovFillDictionary(const KovMetaObject* klass, const char* interface_name,
                                  KovAdapterFactory adapter, int flags);
// Factory entered under name; null when none is.
KOV_EXPORT KovFactory KovLookupDictionary(const char* name);
// Adapter entered for that class and interface; null when none is.
KOV_EXPORT KovAdapterFactory KovLookupDictionary(const KovMetaObject* klass,
                                                 const char* interface_name);
// A new adapter of the object for the interface, looked up for the object's
// meta-class and then its bases; null when none is entered.
KOV_EXPORT KovBaseUnknown* KovQueryAdapter(KovBaseUnknown* object, const char* interface_name);
// Names of the interfaces entered for a class, in the order entered.
KOV_EXPORT std::vector<std::string> KovDictionaryInterfaces(const KovMetaObject* klass);

// Message catalogues: a catalogue is a set of keys and texts, loaded by name.
class KOV_EXPORT KovMsgCatalog {
 public:
  // Defines (or replaces) a catalogue's entries.
  static void DefineMsgCatalog(const std::string& name,
                               const std::map<std::string, std::string>& entries);
  // True when a catalogue of that name is defined.
  static bool LoadMsgCatalog(const std::string& name);
};
class KOV_EXPORT KovMsg {
 public:
  // The text of key in catalogue, "/P1" replaced by the parameter; the key
  // itself when the catalogue or the key is missing.
  static KovUnicodeString BuildMessage(const std::string& catalogue, const std::string& key,
                                       const KovUnicodeString& parameter = {});
};

// Unicode text helpers: Latin-1 bytes to units and units to UTF-8 text.
KOV_EXPORT KovUnicodeString KovUnicodeFromBytes(const char* bytes);
KOV_EXPORT std::string KovUnicodeToUtf8(const KovUnicodeString& text);

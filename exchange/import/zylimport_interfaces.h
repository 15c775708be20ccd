// The interfaces of the drawing's objects, as QueryInterface answers them,
// looked up once per kind of object: the importer asks the same few
// interfaces of a great many objects of a few classes, and each cast walks
// the object's class graph.
#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "kovbase.h"

// The interface I of the object, or null when it has none. Within an object
// of a given class, the interface sits at a fixed distance from the start
// of the whole object (the shared base KovBaseUnknown is virtual, so an
// object has one): the distance found by the first cast serves every later
// object of that class.
template <typename I>
I* ZylInterfaceOf(KovBaseUnknown* object) {
  if (!object) return nullptr;
  struct Seen {
    const std::type_info* type;
    std::ptrdiff_t offset;
    bool has;
  };
  thread_local Seen seen[8] = {};
  const std::type_info* type = &typeid(*object);
  char* whole = static_cast<char*>(dynamic_cast<void*>(object));
  Seen& s = seen[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 7];
  if (s.type != type) {
    I* found = object->QueryInterface<I>();
    s = {type, found ? reinterpret_cast<char*>(found) - whole : 0, found != nullptr};
    return found;
  }
  return s.has ? reinterpret_cast<I*>(whole + s.offset) : nullptr;
}

// The peer library's packaged headers name this header but do not ship it.
// Only its name and the members those headers use are needed to compile
// the peer benchmarks, which create none of the peer's node arrays; this
// stand-in declares them (0-based items of a fixed stride in bytes).
#pragma once

#include <Standard.hxx>
#include <Standard_TypeDef.hxx>

#include <cstdlib>
#include <cstring>
#include <utility>

template <int Alignment = 16>
class NCollection_AliasedArray {
 public:
  explicit NCollection_AliasedArray(Standard_Integer stride) : myData(nullptr), myStride(stride), mySize(0),
                                                                myDeletable(false) {}
  NCollection_AliasedArray(Standard_Integer stride, Standard_Integer length)
      : myData(nullptr), myStride(stride), mySize(length), myDeletable(true) {
    if (length > 0) myData = static_cast<Standard_Byte*>(std::calloc(static_cast<std::size_t>(length), stride));
  }
  template <typename T>
  NCollection_AliasedArray(const T& begin, Standard_Integer length)
      : myData(reinterpret_cast<Standard_Byte*>(const_cast<T*>(&begin))), myStride(sizeof(T)), mySize(length),
        myDeletable(false) {}
  NCollection_AliasedArray(NCollection_AliasedArray&& other)
      : myData(other.myData), myStride(other.myStride), mySize(other.mySize), myDeletable(other.myDeletable) {
    other.myData = nullptr, other.mySize = 0, other.myDeletable = false;
  }
  ~NCollection_AliasedArray() {
    if (myDeletable) std::free(myData);
  }
  NCollection_AliasedArray& Move(NCollection_AliasedArray& other) {
    if (&other != this) {
      if (myDeletable) std::free(myData);
      myData = other.myData, myStride = other.myStride, mySize = other.mySize, myDeletable = other.myDeletable;
      other.myData = nullptr, other.mySize = 0, other.myDeletable = false;
    }
    return *this;
  }
  Standard_Integer Length() const { return mySize; }
  Standard_Integer Size() const { return mySize; }
  Standard_Boolean IsEmpty() const { return mySize == 0; }
  Standard_Integer Stride() const { return myStride; }
  template <typename T>
  const T& Value(Standard_Integer i) const {
    return *reinterpret_cast<const T*>(myData + static_cast<std::size_t>(myStride) * i);
  }
  template <typename T>
  T& ChangeValue(Standard_Integer i) {
    return *reinterpret_cast<T*>(myData + static_cast<std::size_t>(myStride) * i);
  }

 protected:
  Standard_Byte* myData;
  Standard_Integer myStride;
  Standard_Integer mySize;
  Standard_Boolean myDeletable;
};

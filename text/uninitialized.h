// A buffer of plain bytes whose contents are written before they are read: its elements are
// left as the allocator gives them instead of being set to zero first.
#pragma once

#include <cstddef>
#include <memory>

namespace carousix::text {

template <class T>
std::unique_ptr<T[]> makeUninitializedArray(std::size_t size) {
#ifdef __cpp_lib_smart_ptr_for_overwrite
  return std::make_unique_for_overwrite<T[]>(size);
#else
  // A standard library without make_unique_for_overwrite (the one the web build uses): the same
  // default-initialised array, owned at once.
  return std::unique_ptr<T[]>(new T[size]);
#endif
}

}  // namespace carousix::text

#include "base/bounded_text.h"

#include <cstring>

namespace veldrank {

void CopyCut(char* to, const char* from, std::size_t count) { std::memcpy(to, from, count); }

}  // namespace veldrank

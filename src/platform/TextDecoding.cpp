/*
 * Cuts before decoding, so bytes after the first NUL never reach the decoder.
 */
#include "platform/TextDecoding.h"

namespace quelvara {

std::string textUpToNul(std::string_view bytes) {
    const std::size_t nul = bytes.find('\0');
    return decodeUTF8Lossy(nul == std::string_view::npos ? bytes : bytes.substr(0, nul));
}

}  // namespace quelvara

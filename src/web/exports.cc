// SPDX-License-Identifier: MIT
// The calls the page's script makes: plain C names over the one archive
// the page has open.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "archive/index_encoder.h"
#include "web/archive_view.h"

namespace {

web::ArchiveView view;
std::string lastJson;
std::string lastTaken;
std::vector<unsigned char> encoded;
std::vector<std::uint32_t> encodedOffsets;

}  // namespace

extern "C" {

/// Views the index in the first `have` bytes of an archive of `length`
/// bytes; the JSON of archive_view.h's ArchiveView.
EMSCRIPTEN_KEEPALIVE const char* web_view(const unsigned char* bytes,
                                          int have, double length) {
  ViewIndex(bytes, static_cast<std::size_t>(have),
            static_cast<std::uint64_t>(length), &view);
  lastJson = ViewJson(view);
  return lastJson.c_str();
}

/// One '1' or '0' per entry: whether the NAME pattern takes it.
EMSCRIPTEN_KEEPALIVE const char* web_filter(const char* pattern) {
  lastTaken.clear();
  for (const web::ViewEntry& entry : view.entries) {
    lastTaken.push_back(web::PatternTakes(pattern, entry.stored) ? '1' : '0');
  }
  return lastTaken.c_str();
}

/// Encodes a new index --like the open archive's for entries of the
/// `count` sizes given; its length, 0 when it cannot be made.
EMSCRIPTEN_KEEPALIVE int web_encode(const std::uint32_t* sizes, int count) {
  std::vector<std::uint32_t> all(sizes, sizes + count);
  encoded = EncodeLikeIndex(view, all, &encodedOffsets);
  return static_cast<int>(encoded.size());
}

EMSCRIPTEN_KEEPALIVE const unsigned char* web_encoded_index() {
  return encoded.data();
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* web_encoded_offsets() {
  return encodedOffsets.data();
}

/// Views a made-up index of as many entries as an index holds, once, as
/// the page loads: the browser compiles the code that runs hot in full
/// only once it has run, and the memory grows to what an index needs, so
/// the first archive the user opens lists as fast as the next.
EMSCRIPTEN_KEEPALIVE void web_warm() {
  const unsigned char header[format::HeaderLength] = {};
  const unsigned char lead[format::FirstLeadLength] = {};
  const char* name = "warm\\\x95\x5c.bin";
  const std::size_t nameLength = std::char_traits<char>::length(name);
  const std::uint64_t indexLength = format::IndexLength(
      format::TableCapacity, format::TableCapacity * std::uint64_t{nameLength});
  std::vector<unsigned char> bytes(static_cast<std::size_t>(indexLength));
  std::size_t at = format::EncodeHeader(header, bytes.data());
  for (int i = 0; i < format::TableCapacity; ++i) {
    const format::EntryRecord record{
        lead, static_cast<std::uint32_t>(indexLength), 0, name, nameLength};
    at += EncodeEntryRecord(i, record, bytes.data() + at);
  }
  web::ArchiveView warm;
  ViewIndex(bytes.data(), bytes.size(), bytes.size(), &warm);
  lastJson = ViewJson(warm);
  for (const web::ViewEntry& entry : warm.entries)
    web::PatternTakes("*.bin", entry.stored);
}

}  // extern "C"

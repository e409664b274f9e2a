// The pack writer: u8 version 1, u32 count, {u8 length, name, u32 size}
// records, then the data. Names must be unique, non-empty and none a prefix
// of another; no entry may be empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct PackEntry {
    std::string name;
    std::vector<uint8_t> data;
};

std::vector<uint8_t> BuildPack(const std::vector<PackEntry>& entries);

}  // namespace gen

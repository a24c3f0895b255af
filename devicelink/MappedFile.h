// A file mapped read-only into memory, for scanning clips of any size
// without copying them. An empty file maps to an empty span.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace kavro::devicelink {

class MappedFile {
public:
    MappedFile() = default;
    explicit MappedFile(const std::filesystem::path& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool isOpen() const { return open_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::uint8_t operator[](std::size_t i) const { return i < size_ ? data_[i] : 0; }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool open_ = false;
};

}  // namespace kavro::devicelink

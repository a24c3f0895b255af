#pragma once
// The edited packets of one group, end to end in one buffer that keeps its
// room from group to group, so the rewriting pass allocates nothing per
// packet. A packet is reached as a view whose bytes may be edited in place.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::mux {

class PacketView {
public:
    PacketView(char* data, size_t size) : data_(data), size_(size) {}
    char& operator[](size_t i) const { return data_[i]; }
    size_t size() const { return size_; }
    char* data() const { return data_; }
    std::string_view substr(size_t pos, size_t count = std::string_view::npos) const
    {
        return std::string_view(data_, size_).substr(pos, count);
    }
    operator std::string_view() const { return std::string_view(data_, size_); }
    operator std::string() const { return std::string(data_, size_); }

private:
    char* data_;
    size_t size_;
};

class PacketList {
public:
    void push_back(std::string_view packet)
    {
        starts_.push_back(bytes_.size());
        bytes_.append(packet);
    }
    size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    void clear()
    {
        starts_.clear();
        bytes_.clear();
    }
    PacketView operator[](size_t i) { return PacketView(bytes_.data() + starts_[i], length(i)); }
    PacketView back() { return (*this)[size() - 1]; }

    class iterator {
    public:
        iterator(PacketList* list, size_t i) : list_(list), i_(i) {}
        PacketView operator*() const { return (*list_)[i_]; }
        iterator& operator++()
        {
            ++i_;
            return *this;
        }
        bool operator!=(const iterator& other) const { return i_ != other.i_; }

    private:
        PacketList* list_;
        size_t i_;
    };
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size()); }

private:
    size_t length(size_t i) const { return (i + 1 < starts_.size() ? starts_[i + 1] : bytes_.size()) - starts_[i]; }

    std::string bytes_;
    std::vector<size_t> starts_;
};

}  // namespace kavro::mux

// The fake CAPI 2.0 library. It answers the call set-up like a network with
// one reachable device, turns each DATA_B3_REQ block (0x01, 0x00, command,
// data) into a protocol datagram to the fake device, and each answer of the
// device into a DATA_B3_IND. Tests steer it through the fakecapi_* entries.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

// Works without a thread of its own: capi20_put_message decodes a request and at once queues the
// replies in the shared State, and capi20_get_message first empties the device's UDP socket into
// that queue, then hands out its oldest message. A device's answer therefore enters the queue only
// while the application polls. Registering resets the session, a CONNECT_B3_REQ opens the socket
// that data blocks need, and a DISCONNECT_REQ or the release closes it.
#define FAKECAPI_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr unsigned kQueueEmpty = 0x1104;
constexpr std::uint32_t kPlci = 0x0101;
constexpr std::uint32_t kNcci = 0x010101;
// What the bytes an overstated block adds to the device's answer hold.
constexpr std::uint8_t kOverstateFill = 0xA5;

// One instance serves the whole library. Registering clears the queue, the blocks, the request
// count and the confirmation settings, but port, refusal reason, overstatement and both running
// numbers stay.
struct State {
    bool installed = true;
    std::uint16_t devicePort = 0;
    unsigned refuseWith = 0;  // reason of a refused call, 0 to connect
    std::uint16_t overstate = 0;
    unsigned appId = 0;
    std::uint16_t number = 0;
    std::deque<Bytes> queue;   // messages for the application
    // Owns the bytes that capi20_get_message points the caller to, so that pointer holds only
    // until the next message is fetched.
    Bytes current;             // the message handed out last
    std::deque<Bytes> blocks;  // data of received blocks, alive for a while
    std::string called;
    int fd = -1;
    std::uint8_t seq = 0;
    int dataReqs = 0;
    bool confirmLate = false;  // a block's confirmation waits for the device's answer
    Bytes heldConfirmation;
};

State& state() {
    static State s;
    return s;
}

// Builds one message field by field behind an 8-byte header, low byte first; nothing reaches the
// application until queue() is called.
struct Msg {
    Bytes b;
    Msg(std::uint8_t cmd, std::uint8_t sub) : b(8, 0) {
        b[2] = static_cast<std::uint8_t>(state().appId);
        b[4] = cmd;
        b[5] = sub;
        const std::uint16_t nr = ++state().number;
        b[6] = static_cast<std::uint8_t>(nr);
        b[7] = static_cast<std::uint8_t>(nr >> 8);
    }
    Msg& w(std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
        return *this;
    }
    // Low word first, so kNcci 0x010101 goes out as 01 01 01 00.
    Msg& d(std::uint32_t v) { return w(static_cast<std::uint16_t>(v)).w(static_cast<std::uint16_t>(v >> 16)); }
    Msg& q(std::uint64_t v) { return d(static_cast<std::uint32_t>(v)).d(static_cast<std::uint32_t>(v >> 32)); }
    Msg& empty() {
        b.push_back(0);
        return *this;
    }
    // The total length is known only now: a header with one d() and one w() gives 8 + 4 + 2 = 14,
    // stored in the first two bytes.
    void queue() {
        b[0] = static_cast<std::uint8_t>(b.size());
        b[1] = static_cast<std::uint8_t>(b.size() >> 8);
        state().queue.push_back(b);
    }
};

std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t le32(const unsigned char* p) { return le16(p) | static_cast<std::uint32_t>(le16(p + 2)) << 16; }

void openDevice() {
    State& s = state();
    if (s.fd >= 0) return;
    s.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// Swaps the two leading bytes for a one-byte running number: 01 00 10 AA becomes seq 10 AA. The
// number wraps from 255 to 0, and a block without a command byte is dropped.
void toDevice(const unsigned char* block, std::size_t len) {
    State& s = state();
    if (s.fd < 0 || len < 3) return;
    Bytes dg;
    dg.push_back(++s.seq);
    dg.insert(dg.end(), block + 2, block + len);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(s.devicePort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(s.fd, dg.data(), dg.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

void fromDevice() {
    State& s = state();
    if (s.fd < 0) return;
    std::uint8_t buf[2048];
    for (;;) {
        const ssize_t n = ::recv(s.fd, buf, sizeof buf, 0);
        // The socket does not block, so an empty one yields -1 and ends the loop; so does a
        // datagram too short to hold a number and a command.
        if (n < 2) return;
        Bytes block{0x01, 0x00};
        block.insert(block.end(), buf + 1, buf + n);
        // An overstated block is one longer than the device's answer: the
        // library hands over every byte it claims, the extra ones filled.
        const std::size_t claimed = std::min<std::size_t>(block.size() + s.overstate, 0xFFFF);
        // The length field has 16 bits, hence the cap at 0xFFFF. Growing the block for real keeps
        // every claimed byte readable.
        block.resize(claimed, kOverstateFill);
        // Applies to one block only; the next answer has its true length again.
        s.overstate = 0;
        s.blocks.push_back(block);
        if (s.blocks.size() > 16) s.blocks.pop_front();
        // The address must be that of the stored copy, not of the local block. It stays good while
        // 16 or fewer blocks are kept, since adding or dropping others at the deque's ends does
        // not move it.
        Msg(0x86, 0x82).d(kNcci).d(0).w(static_cast<std::uint16_t>(claimed)).w(0).w(0).q(reinterpret_cast<std::uintptr_t>(s.blocks.back().data())).queue();
        // Queued behind the indication, so the application sees the device's data before its own
        // block is confirmed.
        if (!s.heldConfirmation.empty()) {
            s.queue.push_back(s.heldConfirmation);
            s.heldConfirmation.clear();
        }
    }
}

void closeDevice() {
    State& s = state();
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
}

}  // namespace

FAKECAPI_EXPORT void fakecapi_configure(unsigned short devicePort, unsigned refuseWith, int installed) {
    State& s = state();
    s.devicePort = devicePort;
    s.refuseWith = refuseWith;
    s.installed = installed != 0;
}

FAKECAPI_EXPORT void fakecapi_overstate_next(unsigned short extra) { state().overstate = extra; }

// Call it after capi20_register, which switches late confirmation off.
FAKECAPI_EXPORT void fakecapi_confirm_late(int on) { state().confirmLate = on != 0; }

// The pointer refers to the stored string, which the next CONNECT_REQ rewrites.
FAKECAPI_EXPORT const char* fakecapi_last_called() { return state().called.c_str(); }

FAKECAPI_EXPORT int fakecapi_data_requests() { return state().dataReqs; }

FAKECAPI_EXPORT unsigned capi20_isinstalled() { return state().installed ? 0 : 0x1009; }

FAKECAPI_EXPORT unsigned char* capi20_get_version(unsigned, unsigned char* buf) {
    if (buf) std::memset(buf, 0, 16);
    if (buf) buf[0] = 2;
    return buf;
}

FAKECAPI_EXPORT unsigned capi20_register(unsigned, unsigned, unsigned, unsigned* applId) {
    State& s = state();
    s.queue.clear();
    s.blocks.clear();
    s.dataReqs = 0;
    s.confirmLate = false;
    s.heldConfirmation.clear();
    closeDevice();
    s.appId = 7;
    *applId = s.appId;
    return 0;
}

FAKECAPI_EXPORT unsigned capi20_release(unsigned) {
    closeDevice();
    state().appId = 0;
    return 0;
}

FAKECAPI_EXPORT unsigned capi20_put_message(unsigned, unsigned char* m) {
    State& s = state();
    const std::uint16_t len = le16(m);
    if (len < 8) return 0x1101;
    const std::uint16_t key = static_cast<std::uint16_t>(m[4] << 8 | m[5]);
    switch (key) {
    case 0x0280: {  // CONNECT_REQ: controller, CIP, called party number
        if (len < 15) return 0x1101;
        // Offset 14 is the 8-byte header plus controller (4) and CIP (2). This length also counts
        // the type byte at 15, so a length of 4 means three digits from offset 16.
        const std::size_t n = m[14];
        s.called.assign(reinterpret_cast<const char*>(m) + 16, n > 0 ? n - 1 : 0);
        Msg(0x02, 0x81).d(kPlci).w(0).queue();
        if (s.refuseWith) {
            Msg(0x04, 0x82).d(kPlci).w(static_cast<std::uint16_t>(s.refuseWith)).queue();
        } else {
            Msg(0x03, 0x82).d(kPlci).empty().empty().empty().queue();
        }
        break;
    }
    case 0x8280:  // CONNECT_B3_REQ
        openDevice();
        Msg(0x82, 0x81).d(kNcci).w(0).queue();
        Msg(0x83, 0x82).d(kNcci).empty().queue();
        break;
    case 0x8680: {  // DATA_B3_REQ: NCCI, data, length, handle, flags, data64
        if (len < 30) return 0x1101;
        const std::uint16_t n = le16(m + 16);
        const std::uint16_t handle = le16(m + 18);
        // The block's address is read from the 64-bit field at offset 22; the 32-bit one at 12 is
        // ignored.
        std::uint64_t where = le32(m + 22) | static_cast<std::uint64_t>(le32(m + 26)) << 32;
        ++s.dataReqs;
        toDevice(reinterpret_cast<const unsigned char*>(static_cast<std::uintptr_t>(where)), n);
        Msg conf(0x86, 0x81);
        conf.d(kNcci).w(handle).w(0).queue();
        // Queued first and then taken back, because queue() is what fills in the length.
        if (s.confirmLate) {
            s.heldConfirmation = s.queue.back();
            s.queue.pop_back();
        }
        break;
    }
    case 0x8480:  // DISCONNECT_B3_REQ
        Msg(0x84, 0x81).d(kNcci).w(0).queue();
        Msg(0x84, 0x82).d(kNcci).w(0).empty().queue();
        break;
    case 0x0480:  // DISCONNECT_REQ
        closeDevice();
        Msg(0x04, 0x81).d(kPlci).w(0).queue();
        Msg(0x04, 0x82).d(kPlci).w(0x3490).queue();
        break;
    default: break;  // responses need no answer
    }
    return 0;
}

FAKECAPI_EXPORT unsigned capi20_get_message(unsigned, unsigned char** buf) {
    State& s = state();
    fromDevice();
    if (s.queue.empty()) return kQueueEmpty;
    s.current = s.queue.front();
    s.queue.pop_front();
    *buf = s.current.data();
    return 0;
}

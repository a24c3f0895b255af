/*
 * Converts between the 240-byte play status block and RPlayStatus. Both directions use the same
 * offsets, so a field moved in one must move in the other. Bytes without a field are lost on
 * reading and come out as 0 on writing.
 */
#include "devicelink/PlayStatus.h"

#include "devicelink/WireBytes.h"

namespace kavro::devicelink {

std::optional<RPlayStatus> readPlayStatus(const std::vector<std::uint8_t>& reply, int player) {
    // Checked before the subtraction, as player 0 would otherwise wrap to a huge start. Player 3
    // starts at 480 and needs a reply of at least 720 bytes.
    if (player < 1 || player > 4) return std::nullopt;
    const std::size_t start = static_cast<std::size_t>(player - 1) * kPlayStatusBlock;
    if (reply.size() < start + kPlayStatusBlock) return std::nullopt;
    const std::vector<std::uint8_t> b(reply.begin() + static_cast<std::ptrdiff_t>(start),
                                      reply.begin() + static_cast<std::ptrdiff_t>(start + kPlayStatusBlock));
    RPlayStatus s;
    s.PlanByte = b[4];
    s.Status = le16At(b, 16);
    s.DatenID = le16At(b, 18);
    s.Laufzeit[0] = b[20];
    s.Laufzeit[1] = b[21];
    s.Laufzeit[2] = b[22];
    s.ScriptID = le16At(b, 86);
    s.StandardBild = le16At(b, 88);
    s.ClusterBits = le16At(b, 90);
    s.Wiederholung = le16At(b, 92);
    s.SeitenAnzahl = le16At(b, 94);
    // Word 11 sits at 96 + 44 = 140 and ends at byte 143, just before StatusFlags.
    for (std::size_t i = 0; i < s.SlotWoerter.size(); ++i) s.SlotWoerter[i] = le32At(b, kSlotWoerterOffset + 4 * i);
    s.StatusFlags = b[144];
    s.EncoderByte = b[145];
    s.Betriebsart = b[146];
    return s;
}

std::vector<std::uint8_t> writePlayStatus(const RPlayStatus& s) {
    std::vector<std::uint8_t> b(kPlayStatusBlock, 0);
    b[4] = s.PlanByte;
    setLe16(b, 16, s.Status);
    setLe16(b, 18, s.DatenID);
    b[20] = s.Laufzeit[0];
    b[21] = s.Laufzeit[1];
    b[22] = s.Laufzeit[2];
    setLe16(b, 86, s.ScriptID);
    setLe16(b, 88, s.StandardBild);
    setLe16(b, 90, s.ClusterBits);
    setLe16(b, 92, s.Wiederholung);
    setLe16(b, 94, s.SeitenAnzahl);
    for (std::size_t i = 0; i < s.SlotWoerter.size(); ++i) setLe32(b, kSlotWoerterOffset + 4 * i, s.SlotWoerter[i]);
    b[144] = s.StatusFlags;
    b[145] = s.EncoderByte;
    b[146] = s.Betriebsart;
    return b;
}

}  // namespace kavro::devicelink

// Link result codes, their short texts, the report numbers of the UDP and
// TCP transports and the socket error texts.
#pragma once

#include <optional>
#include <string>

namespace kavro::devicelink {

// Link result codes (LinkCode and the result target byte).
namespace LinkCodes {
constexpr int Ok = 0;
constexpr int DiskFull = 10;
constexpr int TcpCloseFailed = 11;
constexpr int DirFull = 12;
constexpr int FileInUse = 15;
constexpr int InvalidClipNo = 16;
constexpr int ErrClipFormat = 17;
constexpr int ModemStop = 21;
constexpr int ShortSelectiveAck = 39;
constexpr int TooMuchData = 128;
constexpr int ModemRetriesExceeded = 129;
constexpr int ClipRefused = 135;
constexpr int ClipMpeg1 = 136;
constexpr int NoIpFragments = 140;
constexpr int WrongRequest = 141;
constexpr int BulkIncomplete = 142;
constexpr int TimeOut = 143;
constexpr int CoderBusy = 159;
constexpr int NoSocket = 164;
constexpr int NoAddress = 169;
constexpr int NotConnected = 170;
constexpr int InternalClip = 170;
constexpr int UdpCloseFailed = 171;
constexpr int SocketError = 172;
constexpr int Reported = 254;
constexpr int UserBreak = 255;
}  // namespace LinkCodes

// Text of a code in the table of the UDP and TCP links; nothing for codes the
// table does not hold (the base text applies then).
std::optional<std::string> udpLinkCodeText(int code);

// Report numbers of the socket transports with their place texts.
namespace Reports {
constexpr int StartUp = 3001;          // "StartUp"
constexpr int HostLookup = 3002;       // "Host not found" / "IP-ADR"
constexpr int CreateSocketUdp = 3003;  // "CreateSocketUDP"
constexpr int SocketOptUdp = 3004;     // "SocketOpt"
constexpr int BindUdp = 3005;          // "BindUDP"
constexpr int PutUdp = 3006;           // "PutUDP"
constexpr int HelloNotFound = 3071;    // "Not found !"
constexpr int HelloFailed = 3072;
constexpr int CreateSocketTcp = 3103;  // "CreateSocketTCP"
constexpr int SocketOptTcp = 3104;     // "SocketOpt"
constexpr int ConnectTcp = 3108;       // "No ConnectTCP"
constexpr int SendTcp = 3109;          // "No SendTCP" / "No AnswerTCP"
constexpr int TcpParmRx = 3110;        // "No TCP ParmRx"
}  // namespace Reports

// The socket error number the device link reports for a system errno
// (the numbering the devices' tools and the operators know).
int socketErrorNumber(int sysErrno);

// Fixed English text of a socket error number; "?(n)?" for others.
std::string WinsockFehlerText(int socketError);

}  // namespace kavro::devicelink

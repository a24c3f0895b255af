#pragma once
// A device session in memory: only whether a transfer is connected. Set with
// exchange::SitzungSetzen for the time of a test (the destructor unsets it).
#include "exchange/SitzungsZugang.h"

namespace kavro::test {

class FakeSitzung : public exchange::SitzungsZugang
{
public:
    FakeSitzung();
    ~FakeSitzung() override;

    bool verbunden = false;

    bool SM_Connected() const override { return verbunden; }
    devicelink::TCoderLink* Verbindung() override { return nullptr; }
    bool SM_SendFile(const std::filesystem::path&, const std::string&, devicelink::LinkView*, bool) override
    {
        return false;
    }
    bool SM_ReceiveFile(const std::string&, const std::filesystem::path&, bool& dateiDa, devicelink::LinkView*, bool,
                        bool) override
    {
        dateiDa = false;
        return false;
    }
    bool SM_GetFileList(std::uint8_t, devicelink::LinkView*) override { return false; }
    void SM_CheckFileList(std::uint8_t, devicelink::LinkView*) override {}
    bool SM_FileExists(const std::string&, devicelink::LinkView*) override { return false; }
    bool SM_Status(std::vector<std::uint8_t>&) override { return false; }
    const std::vector<std::string>* IndexListe() const override { return nullptr; }
    const std::vector<std::string>* Verzeichnis() const override { return nullptr; }
};

}  // namespace kavro::test

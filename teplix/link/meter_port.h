// The channel to one meter: a serial line with the ninth bit switched between the address
// phase (mark) and the data phase (space), the meter's network address, and the meter's
// request/response protocol on top (address phase, checksummed requests, split transfers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "teplix/link/line_transcript.h"
#include "teplix/link/serial_line.h"

namespace teplix {

class CMeterPort {
  public:
    static constexpr std::uint8_t kAck = 'p';
    static constexpr int kAddressTries = 120;
    static constexpr int kAttempts = 3;        // of every request but the sector headers
    static constexpr int kHeaderAttempts = 1;  // a header read is not repeated
    static constexpr std::size_t kQueueSize = 1000;
    static constexpr std::size_t kPiece = 256;     // largest read a count byte can express
    static constexpr std::size_t kWritePiece = 4;  // largest write the meter accepts

    explicit CMeterPort(SerialLineOpener& opener) : opener_(opener) {}

    // Line setup -------------------------------------------------------------------------
    bool Open(int portNumber, std::uint32_t speed, std::size_t queueSize);
    void Close();
    bool SetBaud(std::uint32_t speed);
    // Exact transfers: true only when all count bytes went through within the budgets.
    bool Read(std::uint8_t* buffer, std::size_t count, std::size_t* transferred = nullptr);
    bool Write(const std::uint8_t* data, std::size_t count, std::size_t* transferred = nullptr);
    bool SetAddressParity();
    // In Palm mode the line stays at mark parity (seen by the meter as a second stop bit).
    bool SetDataParity();

    bool IsOpen() const { return line_ != nullptr; }
    int PortNumber() const { return portNumber_; }
    std::uint32_t Speed() const { return speed_; }
    int NetworkAddress() const { return address_; }
    void SetNetworkAddress(int address) { address_ = address; }
    // The addressing mode takes effect at the next Open (its time-outs are set there).
    bool PalmMode() const { return palmMode_; }
    void SetPalmMode(bool palm) { palmMode_ = palm; }
    const LineSettings& Settings() const { return settings_; }
    const LineTimeouts& Timeouts() const { return timeouts_; }
    // For the modem commands, which apply their own settings for a while and restore these.
    bool ApplySettings(const LineSettings& settings);
    bool ApplyTimeouts(const LineTimeouts& timeouts);
    bool Purge();
    bool ClearErrors();
    // Every byte read or written goes to the sink while one is set (nullptr: off).
    void SetTranscript(LineTranscript* transcript) { transcript_ = transcript; }

    // Meter protocol ---------------------------------------------------------------------
    bool SelectDevice();
    bool SendRequest(const std::uint8_t* frame, std::size_t length);
    bool ReadArea1(std::uint8_t* buffer, std::uint8_t address, std::size_t count);
    bool ReadArea2(std::uint8_t* buffer, std::uint8_t address, std::size_t count);
    bool ReadTimer(std::uint8_t* buffer, std::uint16_t address, std::size_t count);
    bool ReadFlash(std::uint8_t* buffer, std::uint32_t address, std::size_t count);
    bool ReadSectorHeaders(std::span<std::uint8_t, kPiece> heads, std::uint32_t sectorAddress);
    bool ReadIdentity(std::uint32_t& word);
    bool WriteArea1(const std::uint8_t* data, std::uint8_t address, std::size_t count);
    bool WriteArea2(const std::uint8_t* data, std::uint8_t address, std::size_t count);
    bool WriteTimer(const std::uint8_t* data, std::uint16_t address, std::size_t count);

  private:
    bool ApplyCurrentSettings();
    // One request with its attempts; reply of replyCount bytes (0 for writes) checked by sum.
    bool Transfer(std::uint8_t command, const std::uint8_t* params, std::size_t paramCount,
                  int attempts, std::uint8_t* reply, std::size_t replyCount);
    bool ReadSplit(std::uint8_t command, int addressBytes, std::uint8_t* buffer,
                   std::uint32_t address, std::size_t count);
    bool WriteSplit(std::uint8_t command, int addressBytes, const std::uint8_t* data,
                    std::uint32_t address, std::size_t count);
    bool WritePiece(std::uint8_t command, int addressBytes, const std::uint8_t* data,
                    std::uint32_t address, std::size_t count);

    SerialLineOpener& opener_;
    std::unique_ptr<SerialLine> line_;
    LineSettings settings_;
    LineTimeouts timeouts_;
    int portNumber_ = 0;
    std::uint32_t speed_ = 9600;
    int address_ = 0;
    bool palmMode_ = false;
    LineTranscript* transcript_ = nullptr;
};

}  // namespace teplix

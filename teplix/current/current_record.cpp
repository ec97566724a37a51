#include "teplix/current/current_record.h"

namespace teplix {

namespace {

std::uint32_t U24(std::span<const std::uint8_t> b, std::size_t at) {
    return le::U24(b.data(), at);
}

// Any of the twelve error-code bytes set, or a low-order status bit set in the byte after it.
bool HasFault(std::span<const std::uint8_t, kBlockASize> a) {
    for (std::size_t i = 0; i < 12; ++i) {
        if (a[190 + 3 * i] != 0 || (a[191 + 3 * i] & 0x03) != 0) return true;
    }
    return false;
}

// The meter numbers its schemes (C[4]) differently from the program; variants and feature
// bits of C[5] select among the internal codes.
void NormaliseScheme(CurrentRecord& r, std::uint8_t c5) {
    const std::uint8_t read = r.SchemeCode();
    const std::uint8_t variant = r.VariantByte();
    std::uint8_t scheme = read;
    std::uint8_t newVariant = variant;
    std::uint8_t version = r.VersionByte();
    switch (read) {
        case 1:
            if ((c5 & 0x10) == 0) {
                scheme = 10, newVariant = 1, version = 1;
            } else if (variant == 2) {
                scheme = 7, newVariant = 1, version = 1;
            }
            break;
        case 2:
            if ((c5 & 0x20) == 0) scheme = 6;
            break;
        case 3:
            if (variant == 2) scheme = 14, version = 1;
            break;
        case 5:
            if (variant == 2) scheme = 7, newVariant = 1, version = 2;
            break;
        case 6:
            if (variant == 1 && (c5 & 0x20) != 0) scheme = 8;
            break;
        case 7:
            scheme = 9;
            break;
        case 8:
            scheme = 11;
            break;
        case 9:
            scheme = 12;
            break;
        case 10:
            scheme = 13;
            break;
        case 11:
            scheme = 15;
            break;
        default:
            break;
    }
    r.SetU8(CurrentRecord::kScheme, scheme);
    r.SetU8(CurrentRecord::kVariant, newVariant);
    r.SetU8(CurrentRecord::kVersion, version);
}

}  // namespace

CurrentRecord DecodeCurrent(std::span<const std::uint8_t, kBlockASize> a,
                            std::span<const std::uint8_t, kBlockCSize> c) {
    using R = CurrentRecord;
    R r;
    r.SetU8(R::kSeconds, a[0]);
    r.SetU8(R::kMinutes, a[2]);
    r.SetU8(R::kHours, a[4]);
    r.SetU8(R::kDay, a[7]);
    r.SetU8(R::kMonth, a[8]);
    r.SetU8(R::kYear, a[9]);
    for (std::size_t i = 0; i < 10; ++i) r.bytes[R::kTemperatures + i] = a[10 + i];
    for (std::size_t i = 0; i < 4; ++i) r.bytes[R::kPressure1 + i] = a[30 + i];

    // Six groups of four u24 channel registers, A[62] onwards, widened to u32.
    for (std::size_t group = 0; group < 6; ++group) {
        for (std::size_t ch = 0; ch < 4; ++ch) {
            r.SetU32(R::kFlowM + 16 * group + 4 * ch, U24(a, 62 + 12 * group + 3 * ch));
        }
    }
    r.SetU32(R::kOperatingHours, U24(a, 142));
    r.SetU8(R::kOperatingMinutes, a[145]);

    r.SetU32(R::kSerialNumber, U24(c, 0));
    r.SetU8(R::kVersion, c[3]);
    r.SetU8(R::kScheme, c[4]);
    r.SetU8(R::kSizeCode1, c[7]);
    r.SetU8(R::kSizeCode2, c[8]);
    // C[9..24] map one to one onto record bytes 132..147.
    for (std::size_t i = 0; i < 16; ++i) r.bytes[R::kDn3 + i] = c[9 + i];
    r.SetU8(R::kInputFlags, c[28]);
    for (std::size_t i = 0; i < 12; ++i) r.bytes[R::kConfigWords + i] = c[35 + i];

    for (std::size_t i = 0; i < 5; ++i) {
        const std::size_t base = R::kTimeRegisters + 12 * i;
        r.SetU32(base, U24(a, 146 + 4 * i));
        r.SetU32(base + 4, U24(a, 166 + 4 * i));
        r.SetU8(base + 8, a[149 + 4 * i]);
        r.SetU8(base + 9, a[169 + 4 * i]);
    }
    r.SetU8(R::kFaultFlag, HasFault(a) ? 1 : 0);
    r.SetU8(R::kVariant, c[57]);
    NormaliseScheme(r, c[5]);
    return r;
}

}  // namespace teplix

// Kept apart from <termios.h>: the kernel's structures and the C library's share names.
#include "platform/termios2_settings.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace platform {

bool ApplyTermios2Settings(int fd, const LineSettings& settings) {
    termios2 tio{};
    if (ioctl(fd, TCGETS2, &tio) != 0 || settings.baud == 0) return false;
    // Input parity checking stays off: a byte whose ninth bit differs from the current mode
    // must reach the protocol unchanged, and INPCK would turn it into NUL. Software flow control
    // is off whatever the port had: it would swallow the bytes 0x11 and 0x13 of binary replies.
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                     IXANY | INPCK | IGNPAR);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    const tcflag_t handshake = settings.handshake       ? CRTSCTS
                               : settings.keepHandshake ? tio.c_cflag & CRTSCTS
                                                        : 0;
    tio.c_cflag &=
        ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= handshake;
    tio.c_cflag |= CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
    tio.c_cflag |= settings.dataBits == 7 ? CS7 : CS8;
    switch (settings.parity) {
        case Parity::Odd:
            tio.c_cflag |= PARENB | PARODD;
            break;
        case Parity::Even:
            tio.c_cflag |= PARENB;
            break;
        case Parity::Mark:
            tio.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        case Parity::Space:
            tio.c_cflag |= PARENB | CMSPAR;
            break;
        case Parity::None:
            break;
    }
    if (settings.stopBits == 2) tio.c_cflag |= CSTOPB;
    if (settings.hangUpOnClose) tio.c_cflag |= HUPCL;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    tio.c_ispeed = settings.baud;
    tio.c_ospeed = settings.baud;
    return ioctl(fd, TCSETSW2, &tio) == 0;
}

}  // namespace platform

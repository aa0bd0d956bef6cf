// The order serial ports are listed and tried in, the same on every system.

#include <algorithm>
#include <cctype>

#include "platform/SerialPortDiscovery.h"

namespace corvane {

bool NaturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // The cast is needed because isdigit is undefined for a negative char, which a byte above
        // 127 can be.
        const bool digitA = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        const bool digitB = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        if (digitA && digitB) {
            std::size_t endA = i, endB = j;
            while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA]))) ++endA;
            while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB]))) ++endB;
            // Compare by value: skip leading zeros, then shorter is smaller.
            std::size_t startA = i, startB = j;
            while (startA + 1 < endA && a[startA] == '0') ++startA;
            while (startB + 1 < endB && b[startB] == '0') ++startB;
            // The last digit is kept even when it is zero, so "000" counts as "0" with length 1.
            // Comparing lengths first puts ttyUSB2 (1 digit) before ttyUSB10 (2 digits), and no
            // number is built, so a long run cannot overflow.
            const std::size_t lenA = endA - startA, lenB = endB - startB;
            if (lenA != lenB) return lenA < lenB;
            const int cmp = a.compare(startA, lenA, b, startB, lenB);
            if (cmp != 0) return cmp < 0;
            // Equal values may differ in leading zeros, so i and j can move by different amounts:
            // "01" against "1" moves them by 2 and 1.
            i = endA;
            j = endB;
        } else {
            if (a[i] != b[j])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            ++i;
            ++j;
        }
    }
    // One name has run out, and the one with less left comes first: "ttyUSB" before "ttyUSB1". If
    // both ended the result is false, as a sort's comparison must give for equals.
    return (a.size() - i) < (b.size() - j);
}

void SortSerialPorts(std::vector<SerialPortInfo>& ports) {
    // Stable, so names that compare equal, such as COM1 and COM01, stay in the order found.
    std::stable_sort(ports.begin(), ports.end(),
                     [](const SerialPortInfo& a, const SerialPortInfo& b) {
                         if (a.ftdi != b.ftdi) return a.ftdi;
                         return NaturalLess(a.devnode, b.devnode);
                     });
}

std::vector<SerialPortInfo> FindFtdiSerialPorts() {
    std::vector<SerialPortInfo> ports = FindSerialPorts();
    std::erase_if(ports, [](const SerialPortInfo& port) { return !port.ftdi; });
    return ports;
}

}  // namespace corvane

#pragma once
// Which robot the WiFi connect button reaches: the address typed into the address field, or else
// the robot chosen in the list of those a scan found. A plain decision, so that it is tested
// without a window.
#include <QString>
#include <QStringList>

namespace wifitarget {

struct Target {
    enum class Kind {
        None,     // nothing typed and nothing chosen: the button does nothing
        Listed,   // the address of the chosen list entry (or typed as it)
        Typed,    // an address typed, of no robot in the list
        Invalid,  // the field holds something that is not an IPv4 address
    };
    Kind kind = Kind::None;
    QString ip;  // dotted IPv4, without leading zeros
    QString id;  // the identifier the scan gave; empty for a typed address
};

// A dotted IPv4 address of a host ("192.168.4.1"), normalised; empty for anything else, such as
// "192.168.4", "300.1.1.1", a host name, or the unspecified and broadcast addresses.
QString normalisedAddress(const QString& text);

// `typed` is the field's text, `index` the list's current entry (-1 for none) with its text
// `entry` ("NAME:ID"), `addresses` the listed robots' addresses in list order.
Target choose(const QString& typed, int index, const QString& entry, const QStringList& addresses);

}  // namespace wifitarget

// Where the settings pages get the system's audio devices and serial ports: the real lists in
// the program, a fixed list in tests.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/* One audio device as the pages offer it: the stored identifier and the shown description. */
struct AudioDeviceItem
{
    QString id;
    QString description;
};

/* The lists of devices the settings pages offer. */
class DeviceProvider
{
public:
    virtual ~DeviceProvider() = default;
    /* Capture devices in the system's order (the sound server's monitor sources included). */
    virtual QList<AudioDeviceItem> audioInputs() const = 0;
    /* Playback devices in the system's order. */
    virtual QList<AudioDeviceItem> audioOutputs() const = 0;
    /* Serial port names in the system's order. */
    virtual QStringList serialPorts() const = 0;
};

/* The devices the system reports now (Qt Multimedia and Qt SerialPort). */
class SystemDeviceProvider : public DeviceProvider
{
public:
    QList<AudioDeviceItem> audioInputs() const override;
    QList<AudioDeviceItem> audioOutputs() const override;
    QStringList serialPorts() const override;
};

/* The program's one system provider. */
const DeviceProvider &systemDeviceProvider();

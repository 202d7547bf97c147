// The system's device lists through Qt Multimedia and Qt SerialPort.
#include "device_provider.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSerialPortInfo>

namespace {

// The device identifier's bytes are decoded as UTF-8 into the stored id, and the description is
// the shown text. The system's order is kept.
QList<AudioDeviceItem> itemsOf(const QList<QAudioDevice> &devices)
{
    QList<AudioDeviceItem> items;
    items.reserve(devices.size());
    for (const QAudioDevice &device : devices)
        items.append({QString::fromUtf8(device.id()), device.description()});
    return items;
}

} // namespace

QList<AudioDeviceItem> SystemDeviceProvider::audioInputs() const
{
    // The system is queried again on each call, so a newly plugged device appears on the next
    // fill.
    return itemsOf(QMediaDevices::audioInputs());
}

QList<AudioDeviceItem> SystemDeviceProvider::audioOutputs() const
{
    return itemsOf(QMediaDevices::audioOutputs());
}

QStringList SystemDeviceProvider::serialPorts() const
{
    QStringList names;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports)
        names.append(port.portName());
    return names;
}

const DeviceProvider &systemDeviceProvider()
{
    // A function-local static is built on the first call, with initialization the language makes
    // thread-safe. It is the same object on every later call.
    static const SystemDeviceProvider provider;
    return provider;
}

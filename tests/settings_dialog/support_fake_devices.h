// A device provider with lists a test sets, in place of the system's.
#pragma once

#include "device_provider.h"

class FakeDevices : public DeviceProvider
{
public:
    QList<AudioDeviceItem> inputs;
    QList<AudioDeviceItem> outputs;
    QStringList ports;

    QList<AudioDeviceItem> audioInputs() const override { return inputs; }
    QList<AudioDeviceItem> audioOutputs() const override { return outputs; }
    QStringList serialPorts() const override { return ports; }
};

/* DeviceStatus: the station controller's status snapshot, copied once a second for display. */
#ifndef MOVRA_STORAGE_DEVICE_STATUS_H
#define MOVRA_STORAGE_DEVICE_STATUS_H

#include "movra_modem.h"

#include <QString>
#include <QtGlobal>

struct DeviceStatus {
    qint64 framesOk = 0;
    qint64 framesError = 0;
    qint64 detects = 0;
    qint64 transmissions = 0;
    qint64 inboxCount = 0;
    qint64 outboxCount = 0;
    double lastSnrDb = -999.0;   // -999 or below: no frame with a measurement yet
    double lastSer = 0.0;        // symbol-error ratio 0..1; -1 when the last frame had none
    qint64 uptimeMs = 0;
    QString version;
    QString audioInput;
    QString audioOutput;
    quint64 audioDrops = 0;
    double noiseFloorDb = 0.0;
    double snrEstimateDb = 0.0;
    double carrierMarginDb = 0.0;
    double levelRms = 0.0;
    double dumpPeak = 0.0;
    double dumpClipPct = 0.0;
    qint32 squelchOpen = 0;
    qint32 squelchCalibrated = 0;
    bool floorValid = false;
    qint32 busyReason = 0;       // 0 free, 1 acquisition tone, 2 frame in progress, 3 transmitting
    qint32 detectSymbolMs = 0;
    qint32 detectBand = 0;
    qint32 detectFec = 0;
    double freqOffsetHz = 0.0;
    movra_modem_rx_debug_t rxDebug{};
};

#endif

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>MessagesTab</name>
    <message>
        <source>Inbox</source>
        <translation>Inbox</translation>
    </message>
    <message>
        <source>Outbox</source>
        <translation>Outbox</translation>
    </message>
    <message>
        <source>Search by callsign / text...</source>
        <translation>Search by callsign / text...</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Message card</source>
        <translation>Message card</translation>
    </message>
    <message>
        <source>W=— B=— Spd=— RPT=— SER=—</source>
        <translation>W=— B=— Spd=— RPT=— SER=—</translation>
    </message>
    <message>
        <source>Select a message in the list.</source>
        <translation>Select a message in the list.</translation>
    </message>
    <message>
        <source>No messages</source>
        <translation>No messages</translation>
    </message>
    <message>
        <source>W=%1 B=%2 Spd=×%3 RPT=%4 SER=%5%</source>
        <translation>W=%1 B=%2 Spd=×%3 RPT=%4 SER=%5%</translation>
    </message>
    <message>
        <source>outgoing</source>
        <translation>outgoing</translation>
    </message>
    <message>
        <source>incoming</source>
        <translation>incoming</translation>
    </message>
    <message>
        <source>Status: aborted</source>
        <translation>Status: aborted</translation>
    </message>
    <message>
        <source>Clear messages</source>
        <translation>Clear messages</translation>
    </message>
    <message>
        <source>Clear all messages in this direction?</source>
        <translation>Clear all messages in this direction?</translation>
    </message>
    <message>
        <source>Export messages</source>
        <translation>Export messages</translation>
    </message>
    <message>
        <source>Text (*.txt);;JSON (*.json)</source>
        <translation>Text (*.txt);;JSON (*.json)</translation>
    </message>
    <message>
        <source>Messages export failed: %1: %2</source>
        <translation>Messages export failed: %1: %2</translation>
    </message>
    <message>
        <source>Messages exported: %1</source>
        <translation>Messages exported: %1</translation>
    </message>
</context>
<context>
    <name>StationsDialog</name>
    <message>
        <source>Stations on the air</source>
        <translation>Stations on the air</translation>
    </message>
</context>
<context>
    <name>StationsView</name>
    <message>
        <source> W</source>
        <translation> W</translation>
    </message>
    <message>
        <source>%1 m</source>
        <translation>%1 m</translation>
    </message>
    <message>
        <source>h</source>
        <translation>h</translation>
    </message>
    <message>
        <source>m</source>
        <translation>m</translation>
    </message>
    <message>
        <source>online</source>
        <translation>online</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>offline</translation>
    </message>
    <message>
        <source>all bands</source>
        <translation>all bands</translation>
    </message>
    <message>
        <source>all modulations</source>
        <translation>all modulations</translation>
    </message>
    <message>
        <source>online only</source>
        <translation>online only</translation>
    </message>
    <message>
        <source>Callsign</source>
        <translation>Callsign</translation>
    </message>
    <message>
        <source>QTHLOC</source>
        <translation>QTHLOC</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation>Modulation</translation>
    </message>
    <message>
        <source>Submode</source>
        <translation>Submode</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>Uptime</source>
        <translation>Uptime</translation>
    </message>
    <message>
        <source>Received</source>
        <translation>Received</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>Errors</source>
        <translation>Errors</translation>
    </message>
    <message>
        <source>State</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Updated</source>
        <translation>Updated</translation>
    </message>
    <message>
        <source>stations: %1 · online: %2</source>
        <translation>stations: %1 · online: %2</translation>
    </message>
    <message>
        <source>No stations</source>
        <translation>No stations</translation>
    </message>
</context>
<context>
    <name>StatusTab</name>
    <message>
        <source>Device status</source>
        <translation>Device status</translation>
    </message>
    <message>
        <source>Frames ok</source>
        <translation>Frames ok</translation>
    </message>
    <message>
        <source>Frames error</source>
        <translation>Frames error</translation>
    </message>
    <message>
        <source>Detects</source>
        <translation>Detects</translation>
    </message>
    <message>
        <source>Transmissions</source>
        <translation>Transmissions</translation>
    </message>
    <message>
        <source>Inbox</source>
        <translation>Inbox</translation>
    </message>
    <message>
        <source>Outbox</source>
        <translation>Outbox</translation>
    </message>
    <message>
        <source>Last SNR</source>
        <translation>Last SNR</translation>
    </message>
    <message>
        <source>Last SER</source>
        <translation>Last SER</translation>
    </message>
    <message>
        <source>Free memory</source>
        <translation>Free memory</translation>
    </message>
    <message>
        <source>Uptime</source>
        <translation>Uptime</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Noise floor, dB</source>
        <translation>Noise floor, dB</translation>
    </message>
    <message>
        <source>SNR est., dB</source>
        <translation>SNR est., dB</translation>
    </message>
    <message>
        <source>Carrier, dB</source>
        <translation>Carrier, dB</translation>
    </message>
    <message>
        <source>Level (RMS)</source>
        <translation>Level (RMS)</translation>
    </message>
    <message>
        <source>Peak / clips</source>
        <translation>Peak / clips</translation>
    </message>
    <message>
        <source>Audio drops</source>
        <translation>Audio drops</translation>
    </message>
    <message>
        <source>Squelch</source>
        <translation>Squelch</translation>
    </message>
    <message>
        <source>Busy reason</source>
        <translation>Busy reason</translation>
    </message>
    <message>
        <source>Last detect</source>
        <translation>Last detect</translation>
    </message>
    <message>
        <source>Freq offset, Hz</source>
        <translation>Freq offset, Hz</translation>
    </message>
    <message>
        <source>RX lock</source>
        <translation>RX lock</translation>
    </message>
    <message>
        <source>RX carrier</source>
        <translation>RX carrier</translation>
    </message>
    <message>
        <source>RX gap, ms</source>
        <translation>RX gap, ms</translation>
    </message>
    <message>
        <source>RX decode</source>
        <translation>RX decode</translation>
    </message>
    <message>
        <source>Audio input</source>
        <translation>Audio input</translation>
    </message>
    <message>
        <source>Audio output</source>
        <translation>Audio output</translation>
    </message>
    <message>
        <source>QSO log...</source>
        <translation>QSO log...</translation>
    </message>
    <message>
        <source>Session history...</source>
        <translation>Session history...</translation>
    </message>
    <message>
        <source>Export event log (TXT)</source>
        <translation>Export event log (TXT)</translation>
    </message>
    <message>
        <source>Event log</source>
        <translation>Event log</translation>
    </message>
    <message>
        <source>Export event log</source>
        <translation>Export event log</translation>
    </message>
    <message>
        <source>Event log export failed: %1</source>
        <translation>Event log export failed: %1</translation>
    </message>
    <message>
        <source>Event log exported: %1</source>
        <translation>Event log exported: %1</translation>
    </message>
    <message>
        <source>open</source>
        <translation>open</translation>
    </message>
    <message>
        <source>closed</source>
        <translation>closed</translation>
    </message>
    <message>
        <source>%1 (fixed)</source>
        <translation>%1 (fixed)</translation>
    </message>
    <message>
        <source>ACQ / test</source>
        <translation>ACQ / test</translation>
    </message>
    <message>
        <source>RX frame</source>
        <translation>RX frame</translation>
    </message>
    <message>
        <source>TX</source>
        <translation>TX</translation>
    </message>
    <message>
        <source>no</source>
        <translation>no</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>yes (%1)</source>
        <translation>yes (%1)</translation>
    </message>
    <message>
        <source>seen %1, miss %2, never %3, %4 dB</source>
        <translation>seen %1, miss %2, never %3, %4 dB</translation>
    </message>
    <message>
        <source>%1 / %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>raw %1, payload %2 / %3, acq %4, rej %5, open %6 s</source>
        <translation>raw %1, payload %2 / %3, acq %4, rej %5, open %6 s</translation>
    </message>
</context>
</TS>

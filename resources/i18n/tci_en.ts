<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
    <context>
        <name>movra::tci::WebSocketClient</name>
        <message>
            <source>WebSocket handshake response too large</source>
            <translation>WebSocket handshake response too large</translation>
        </message>
        <message>
            <source>WebSocket handshake rejected: %1</source>
            <translation>WebSocket handshake rejected: %1</translation>
        </message>
        <message>
            <source>WebSocket handshake without upgrade to websocket</source>
            <translation>WebSocket handshake without upgrade to websocket</translation>
        </message>
        <message>
            <source>WebSocket handshake accept mismatch</source>
            <translation>WebSocket handshake accept mismatch</translation>
        </message>
        <message>
            <source>WebSocket message too large</source>
            <translation>WebSocket message too large</translation>
        </message>
        <message>
            <source>WebSocket protocol error</source>
            <translation>WebSocket protocol error</translation>
        </message>
        <message>
            <source>TLS error</source>
            <translation>TLS error</translation>
        </message>
        <message>
            <source>WebSocket handshake timed out</source>
            <translation>WebSocket handshake timed out</translation>
        </message>
        <message>
            <source>WebSocket peer does not read: more than %1 bytes waiting to be sent</source>
            <translation>WebSocket peer does not read: more than %1 bytes waiting to be sent</translation>
        </message>
    </context>
    <context>
        <name>movra::tci::TciClient</name>
        <message>
            <source>TCI: connected</source>
            <translation>TCI: connected</translation>
        </message>
        <message>
            <source>TCI: disconnected</source>
            <translation>TCI: disconnected</translation>
        </message>
        <message>
            <source>TCI: %1</source>
            <translation>TCI: %1</translation>
        </message>
        <message>
            <source>TCI: ready</source>
            <translation>TCI: ready</translation>
        </message>
        <message>
            <source>TCI: receive audio at %1 Hz is resampled to %2 Hz</source>
            <translation>TCI: receive audio at %1 Hz is resampled to %2 Hz</translation>
        </message>
        <message>
            <source>TCI: receive audio at %1 Hz cannot be used</source>
            <translation>TCI: receive audio at %1 Hz cannot be used</translation>
        </message>
        <message>
            <source>%1 (%2 more held back)</source>
            <translation>%1 (%2 more held back)</translation>
        </message>
        <message>
            <source>TCI: a text message of more than %1 records: the rest is ignored</source>
            <translation>TCI: a text message of more than %1 records: the rest is ignored</translation>
        </message>
        <message>
            <source>TCI: transmit audio asked for faster than real time; the excess requests are not answered</source>
            <translation>TCI: transmit audio asked for faster than real time; the excess requests are not answered</translation>
        </message>
    </context>
    <context>
        <name>movra::tci::TciAudio</name>
        <message>
            <source>TCI audio client unavailable</source>
            <translation>TCI audio client unavailable</translation>
        </message>
    </context>
</TS>

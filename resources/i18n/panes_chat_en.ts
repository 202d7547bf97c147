<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ComposeBar</name>
    <message>
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>To</source>
        <translation>To</translation>
    </message>
    <message>
        <source>Callsign or pattern: * all, # letter/digit, $ digit</source>
        <translation>Callsign or pattern: * all, # letter/digit, $ digit</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation>Speed:</translation>
    </message>
    <message>
        <source>Band/bits:</source>
        <translation>Band/bits:</translation>
    </message>
    <message>
        <source>FEC:</source>
        <translation>FEC:</translation>
    </message>
    <message>
        <source>Message text...</source>
        <translation>Message text...</translation>
    </message>
    <message>
        <source>+ ПОЗ</source>
        <translation>+ ACK</translation>
    </message>
    <message>
        <source>− НЕГ</source>
        <translation>− NAK</translation>
    </message>
    <message>
        <source>Select an unanswered incoming request</source>
        <translation>Select an unanswered incoming request</translation>
    </message>
    <message>
        <source>CQ</source>
        <translation>CQ</translation>
    </message>
    <message>
        <source>General call: all who hear — reply (poll all)</source>
        <translation>General call: all who hear — reply (poll all)</translation>
    </message>
    <message>
        <source>AUTO QSO</source>
        <translation>AUTO QSO</translation>
    </message>
    <message>
        <source>Automatically run a full QSO (from ? P=T to 73)</source>
        <translation>Automatically run a full QSO (from ? P=T to 73)</translation>
    </message>
    <message>
        <source>QSO</source>
        <translation>QSO</translation>
    </message>
    <message>
        <source>Establish a connection (? P=T)</source>
        <translation>Establish a connection (? P=T)</translation>
    </message>
    <message>
        <source>RST?</source>
        <translation>RST?</translation>
    </message>
    <message>
        <source>Request a report (? P=F)</source>
        <translation>Request a report (? P=F)</translation>
    </message>
    <message>
        <source>RST</source>
        <translation>RST</translation>
    </message>
    <message>
        <source>Send report (R)</source>
        <translation>Send report (R)</translation>
    </message>
    <message>
        <source>VER</source>
        <translation>VER</translation>
    </message>
    <message>
        <source>Software version (V)</source>
        <translation>Software version (V)</translation>
    </message>
    <message>
        <source>QSY</source>
        <translation>QSY</translation>
    </message>
    <message>
        <source>Change mode/band (B)</source>
        <translation>Change mode/band (B)</translation>
    </message>
    <message>
        <source>QRX</source>
        <translation>QRX</translation>
    </message>
    <message>
        <source>Wait / extend the window (W)</source>
        <translation>Wait / extend the window (W)</translation>
    </message>
    <message>
        <source>73</source>
        <translation>73</translation>
    </message>
    <message>
        <source>End the contact (Q 73)</source>
        <translation>End the contact (Q 73)</translation>
    </message>
    <message>
        <source>Enter a concrete correspondent callsign</source>
        <translation>Enter a concrete correspondent callsign</translation>
    </message>
    <message>
        <source>Enter the correspondent callsign</source>
        <translation>Enter the correspondent callsign</translation>
    </message>
    <message>
        <source>Select the correspondent message to send a report</source>
        <translation>Select the correspondent message to send a report</translation>
    </message>
    <message>
        <source>Select the correspondent message</source>
        <translation>Select the correspondent message</translation>
    </message>
    <message>
        <source>Enter your callsign in the profile</source>
        <translation>Enter your callsign in the profile</translation>
    </message>
</context>
<context>
    <name>PeerPanel</name>
    <message>
        <source>Ш=%1 Р=%2 Скор=×%3</source>
        <translation>BW=%1 Bits=%2 Speed=x%3</translation>
    </message>
    <message>
        <source>SNR = %1 dB</source>
        <translation>SNR = %1 dB</translation>
    </message>
    <message>
        <source>Correspondent</source>
        <translation>Correspondent</translation>
    </message>
    <message>
        <source>Reply status of the selected message</source>
        <translation>Reply status of the selected message</translation>
    </message>
    <message>
        <source>Session: no link</source>
        <translation>Session: no link</translation>
    </message>
    <message>
        <source>Link=— R=— Scor=—</source>
        <translation>Link=— R=— Scor=—</translation>
    </message>
    <message>
        <source>Exact SNR in dB — in tooltip</source>
        <translation>Exact SNR in dB — in tooltip</translation>
    </message>
</context>
<context>
    <name>ProfilePanel</name>
    <message>
        <source>m</source>
        <translation>m</translation>
    </message>
    <message>
        <source>W</source>
        <translation>W</translation>
    </message>
    <message>
        <source>My profile</source>
        <translation>My profile</translation>
    </message>
    <message>
        <source>Save profile</source>
        <translation>Save profile</translation>
    </message>
    <message>
        <source>Callsign</source>
        <translation>Callsign</translation>
    </message>
    <message>
        <source>Click to cycle policy</source>
        <translation>Click to cycle policy</translation>
    </message>
    <message>
        <source>QTHLOC required</source>
        <translation>QTHLOC required</translation>
    </message>
    <message>
        <source>QTHLOC cannot be removed while signed in to the server. You can change it, but not delete it.</source>
        <translation>QTHLOC cannot be removed while signed in to the server. You can change it, but not delete it.</translation>
    </message>
    <message>
        <source>always</source>
        <translation>always</translation>
    </message>
    <message>
        <source>never</source>
        <translation>never</translation>
    </message>
    <message>
        <source>on request</source>
        <translation>on request</translation>
    </message>
</context>
</TS>

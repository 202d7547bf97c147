<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>movra::AppController</name>
    <message>
        <source>Acquisition tone detected</source>
        <translation>Обнаружен тон захвата</translation>
    </message>
    <message>
        <source>Detect: %1, %2, %3</source>
        <translation>Обнаружение: %1, %2, %3</translation>
    </message>
    <message>
        <source>Frame ok: SNR %1 dB</source>
        <translation>Кадр принят: SNR %1 дБ</translation>
    </message>
    <message>
        <source>Not our frame — channel released</source>
        <translation>Кадр не нам — канал свободен</translation>
    </message>
    <message>
        <source>Frame error</source>
        <translation>Ошибка кадра</translation>
    </message>
    <message>
        <source>No frame — channel released</source>
        <translation>Кадра нет — канал свободен</translation>
    </message>
    <message>
        <source>RX dump enabled: %1</source>
        <translation>Запись приёма включена: %1</translation>
    </message>
    <message>
        <source>RX dump: cannot open %1</source>
        <translation>Запись приёма: не удаётся открыть %1</translation>
    </message>
    <message>
        <source>RX dump: peak %1, RMS %2, clips %3%</source>
        <translation>Запись приёма: пик %1, СКЗ %2, перегрузки %3%</translation>
    </message>
    <message>
        <source>AUTO QSO: timeout</source>
        <translation>АВТО QSO: время ожидания истекло</translation>
    </message>
</context>
</TS>

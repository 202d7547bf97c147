<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AudioIo</name>
    <message>
        <source>Audio input device unavailable</source>
        <translation>Устройство аудиовхода недоступно</translation>
    </message>
    <message>
        <source>the chosen device &quot;%1&quot; is not connected</source>
        <translation>выбранное устройство «%1» не подключено</translation>
    </message>
    <message>
        <source>the end was not played in time</source>
        <translation>конец не был воспроизведён вовремя</translation>
    </message>
    <message>
        <source>the sound server stopped the system audio capture</source>
        <translation>звуковой сервер остановил захват системного звука</translation>
    </message>
    <message>
        <source>QAudioSource start error %1</source>
        <translation>Ошибка запуска QAudioSource %1</translation>
    </message>
    <message>
        <source>System audio loopback unavailable</source>
        <translation>Захват системного звука недоступен</translation>
    </message>
    <message>
        <source>the sound server stopped it (error: %1)</source>
        <translation>звуковой сервер остановил его (ошибка: %1)</translation>
    </message>
</context>
</TS>

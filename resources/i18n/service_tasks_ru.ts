<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>movra::AppController</name>
    <message>
        <source>Server: task to %1 queued for TX</source>
        <translation>Сервер: задание на %1 поставлено в очередь передачи</translation>
    </message>
    <message>
        <source>Server: station settings not applied</source>
        <translation>Сервер: настройки станции не применены</translation>
    </message>
    <message>
        <source>Server: station settings ignored (PTT is not CAT/TCI)</source>
        <translation>Сервер: настройки станции проигнорированы (PTT не CAT/TCI)</translation>
    </message>
    <message>
        <source>Server: station settings ignored (transceiver is not ready)</source>
        <translation>Сервер: настройки станции проигнорированы (трансивер не готов)</translation>
    </message>
    <message>
        <source>Server: station settings ignored (TX is active)</source>
        <translation>Сервер: настройки станции проигнорированы (идёт передача)</translation>
    </message>
    <message>
        <source>Server: invalid station settings</source>
        <translation>Сервер: некорректные настройки станции</translation>
    </message>
    <message>
        <source>Server: station settings not applied (frequency outside the enabled bands)</source>
        <translation>Сервер: настройки станции не применены (частота вне включённых диапазонов)</translation>
    </message>
    <message>
        <source>Server: power not applied (manage power is off)</source>
        <translation>Сервер: мощность не применена (управление мощностью выключено)</translation>
    </message>
    <message>
        <source>Server: station settings applied</source>
        <translation>Сервер: настройки станции применены</translation>
    </message>
</context>
</TS>

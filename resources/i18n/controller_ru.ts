<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>movra::AppController</name>
    <message>
        <source>Audio output error: %1</source>
        <translation>Ошибка аудиовыхода: %1</translation>
    </message>
    <message>
        <source>Audio input error: %1</source>
        <translation>Ошибка аудиовхода: %1</translation>
    </message>
    <message>
        <source>Audio input lost: %1</source>
        <translation>Аудиовход потерян: %1</translation>
    </message>
    <message>
        <source>Audio input restored</source>
        <translation>Аудиовход восстановлен</translation>
    </message>
    <message>
        <source>Audio output restored</source>
        <translation>Аудиовыход восстановлен</translation>
    </message>
    <message>
        <source>no TCI link to %1:%2</source>
        <translation>нет связи TCI с %1:%2</translation>
    </message>
    <message>
        <source>the end of the frame was not played in time</source>
        <translation>конец кадра не был воспроизведён вовремя</translation>
    </message>
    <message>
        <source>TCI not connected — parameters not sent</source>
        <translation>TCI не подключён — параметры не отправлены</translation>
    </message>
    <message>
        <source>CAT: COM port not open — frequency/mode not sent</source>
        <translation>CAT: COM-порт не открыт — частота/режим не отправлены</translation>
    </message>
    <message>
        <source>CAT control is not configured — frequency/mode not sent</source>
        <translation>Управление CAT не настроено — частота/режим не отправлены</translation>
    </message>
    <message>
        <source>CAT rigctld not connected — frequency/mode not sent</source>
        <translation>CAT rigctld не подключён — частота/режим не отправлены</translation>
    </message>
    <message>
        <source>Squelch calibration reset (auto floor)</source>
        <translation>Калибровка шумоподавителя сброшена (автоматический порог)</translation>
    </message>
    <message>
        <source>Audio source: TCI</source>
        <translation>Источник звука: TCI</translation>
    </message>
    <message>
        <source>Audio source: sound card</source>
        <translation>Источник звука: звуковая карта</translation>
    </message>
    <message>
        <source>TCI audio unavailable</source>
        <translation>Звук TCI недоступен</translation>
    </message>
    <message>
        <source>Audio input device unavailable</source>
        <translation>Устройство аудиовхода недоступно</translation>
    </message>
    <message>
        <source>Squelch calibration ignored (silence %1 dB too low)</source>
        <translation>Калибровка шумоподавителя не принята (тишина %1 дБ — слишком низко)</translation>
    </message>
    <message>
        <source>Squelch calibration: no floor measured yet</source>
        <translation>Калибровка шумоподавителя: уровень шума ещё не измерен</translation>
    </message>
    <message>
        <source>Calibration warning: input nearly silent (%1 dB) — check mic mute/gate/gain</source>
        <translation>Предупреждение калибровки: на входе почти тишина (%1 дБ) — проверьте отключение микрофона, шумовой порог и усиление</translation>
    </message>
    <message>
        <source>Squelch calibrated: silence %1 dB</source>
        <translation>Шумоподавитель откалиброван: тишина %1 дБ</translation>
    </message>
</context>
</TS>

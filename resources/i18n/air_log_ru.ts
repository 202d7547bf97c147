<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AirLog</name>
    <message>
        <source>✓ ПОЗ</source>
        <translation>✓ ПОЗ</translation>
    </message>
    <message>
        <source>✗ НЕГ</source>
        <translation>✗ НЕГ</translation>
    </message>
    <message>
        <source>ABT</source>
        <translation>ОТМ</translation>
    </message>
    <message>
        <source>POS</source>
        <translation>ПОЗ</translation>
    </message>
    <message>
        <source>NEG</source>
        <translation>НЕГ</translation>
    </message>
    <message>
        <source>REQ</source>
        <translation>ЗАП</translation>
    </message>
    <message>
        <source>MODE</source>
        <translation>РЕЖ</translation>
    </message>
    <message>
        <source>Transmission aborted</source>
        <translation>Передача прервана</translation>
    </message>
    <message>
        <source>Incoming query ? — answer with Report R</source>
        <translation>Входящий запрос ? — ответьте отчётом R</translation>
    </message>
    <message>
        <source>Correspondent answer/report — apply the mode</source>
        <translation>Ответ/отчёт корреспондента — применить режим</translation>
    </message>
    <message>
        <source>No messages yet</source>
        <translation>Сообщений пока нет</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>all</source>
        <translation>все</translation>
    </message>
    <message>
        <source>to me &amp; group</source>
        <translation>мне и группе</translation>
    </message>
    <message>
        <source>to me only</source>
        <translation>только мне</translation>
    </message>
    <message>
        <source>from selected</source>
        <translation>от выбранных</translation>
    </message>
    <message>
        <source>from new</source>
        <translation>от новых</translation>
    </message>
    <message>
        <source>all types</source>
        <translation>все типы</translation>
    </message>
    <message>
        <source>text</source>
        <translation>текст</translation>
    </message>
    <message>
        <source>binary</source>
        <translation>двоичные</translation>
    </message>
    <message>
        <source>commands</source>
        <translation>команды</translation>
    </message>
    <message>
        <source>service</source>
        <translation>служебные</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>Поиск...</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>ADIF</source>
        <translation>ADIF</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>From</source>
        <translation>От</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Кому</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>Spd</source>
        <translation>Скор</translation>
    </message>
    <message>
        <source>W / B</source>
        <translation>Ш / Б</translation>
    </message>
    <message>
        <source>FEC</source>
        <translation>FEC</translation>
    </message>
    <message>
        <source>RPT</source>
        <translation>RPT</translation>
    </message>
    <message>
        <source>SER</source>
        <translation>SER</translation>
    </message>
    <message>
        <source>Requires a reply</source>
        <translation>Требуется ответ</translation>
    </message>
    <message>
        <source>Metadata and service fields</source>
        <translation>Метаданные и служебные поля</translation>
    </message>
    <message>
        <source>Clear air log</source>
        <translation>Очистка журнала эфира</translation>
    </message>
    <message>
        <source>Clear the whole air log?</source>
        <translation>Очистить весь журнал эфира?</translation>
    </message>
    <message>
        <source>Export air log</source>
        <translation>Экспорт журнала эфира</translation>
    </message>
    <message>
        <source>%1 %2 -&gt; %3 : %4 [W=%5 B=%6 Spd=×%7 RPT=%8 SER=%9%]
</source>
        <translation>%1 %2 -&gt; %3 : %4 [Ш=%5 Б=%6 Скор=×%7 RPT=%8 SER=%9%]
</translation>
    </message>
    <message>
        <source>Could not export the air log to %1: %2</source>
        <translation>Не удалось экспортировать журнал эфира в %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>Air log exported to %1 (%n message(s))</source>
        <translation>
            <numerusform>Журнал эфира экспортирован в %1 (%n сообщение)</numerusform>
            <numerusform>Журнал эфира экспортирован в %1 (%n сообщения)</numerusform>
            <numerusform>Журнал эфира экспортирован в %1 (%n сообщений)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AirPanel</name>
    <message>
        <source>Air</source>
        <translation>Эфир</translation>
    </message>
    <message>
        <source>Working stations</source>
        <translation>Рабочие станции</translation>
    </message>
    <message>
        <source>Window &quot;Stations&quot;</source>
        <translation>Окно «Станции»</translation>
    </message>
</context>
</TS>

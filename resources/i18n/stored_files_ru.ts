<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MainWindow</name>
    <message>
        <source>Stored data set aside</source>
        <translation>Сохранённые данные отложены</translation>
    </message>
    <message>
        <source>The file %1 could not be read and was set aside as %2. The program started without its contents.</source>
        <translation>Файл %1 не удалось прочитать, он отложен как %2. Программа запущена без его содержимого.</translation>
    </message>
    <message>
        <source>The file %1 could not be read and could not be set aside. It is left as it is, and nothing is saved to it until it can be moved.</source>
        <translation>Файл %1 не удалось прочитать и не удалось отложить. Он оставлен как есть, и в него ничего не записывается, пока его не удастся переместить.</translation>
    </message>
    <message>
        <source>The messages file %1 held more messages than the journal limit: the %2 older ones were kept in %3.</source>
        <translation>В файле сообщений %1 было больше сообщений, чем позволяет предел журнала: %2 более старых сохранены в %3.</translation>
    </message>
    <message>
        <source>The messages file %1 holds %2 older messages beyond the journal limit that could not be written apart. The file is left as it is, and nothing is saved to it until it can be set aside.</source>
        <translation>В файле сообщений %1 есть %2 более старых сообщений сверх предела журнала, которые не удалось записать отдельно. Файл оставлен как есть, и в него ничего не записывается, пока его не удастся отложить.</translation>
    </message>
    <message>
        <source>The journal limit was lowered, but the %1 older messages beyond it could not be written apart from the messages file %2. They stay in that file, and the next save tries again.</source>
        <translation>Предел журнала уменьшен, но %1 более старых сообщений сверх него не удалось записать отдельно от файла сообщений %2. Они остаются в этом файле, и следующее сохранение попробует снова.</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>The settings file could not be read; the settings in use are kept</source>
        <translation>Файл настроек не удалось прочитать; действующие настройки сохранены</translation>
    </message>
</context>
<context>
    <name>ProfilePanel</name>
    <message>
        <source>Profile NOT saved</source>
        <translation>Профиль НЕ сохранён</translation>
    </message>
    <message>
        <source>Profile NOT saved: the settings file could not be written. Your changes are kept here; press Save profile to try again.</source>
        <translation>Профиль НЕ сохранён: не удалось записать файл настроек. Ваши изменения остались здесь; нажмите «Сохранить профиль», чтобы попробовать снова.</translation>
    </message>
</context>
<context>
    <name>CommandsTab</name>
    <message>
        <source>Commands NOT saved</source>
        <translation>Команды НЕ сохранены</translation>
    </message>
    <message>
        <source>Commands NOT saved: the settings file could not be written. The change is kept until the program closes; the next change tries to save it again.</source>
        <translation>Команды НЕ сохранены: не удалось записать файл настроек. Изменение сохранится до закрытия программы; следующее изменение снова попытается его записать.</translation>
    </message>
</context>
</TS>

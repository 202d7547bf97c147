<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>CommandDialog</name>
    <message>
        <source>Callsign or pattern: * all, # letter/digit, $ digit</source>
        <translation>Позывной или шаблон: * все, # буква/цифра, $ цифра</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Команда</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Кому</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Опции</translation>
    </message>
    <message>
        <source>time</source>
        <translation>время</translation>
    </message>
    <message>
        <source>gps</source>
        <translation>gps</translation>
    </message>
    <message>
        <source>auto, s:</source>
        <translation>авто, с:</translation>
    </message>
    <message>
        <source>stop:</source>
        <translation>стоп:</translation>
    </message>
    <message>
        <source>Argument (optional)</source>
        <translation>Аргумент (необязательно)</translation>
    </message>
    <message>
        <source>Query</source>
        <translation>Запрос</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Список</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Включить</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Change mode</source>
        <translation>Смена режима</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Рапорт</translation>
    </message>
    <message>
        <source>Wait</source>
        <translation>Ждать</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Конец</translation>
    </message>
    <message>
        <source>External</source>
        <translation>Внешняя</translation>
    </message>
</context>
<context>
    <name>CommandsTab</name>
    <message>
        <source>Search by name / text...</source>
        <translation>Поиск по имени / тексту...</translation>
    </message>
    <message>
        <source>Add command</source>
        <translation>Добавить команду</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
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
        <source>Options</source>
        <translation>Опции</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Действия</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Отправить</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Enter your callsign in the profile</source>
        <translation>Введите свой позывной в профиле</translation>
    </message>
    <message>
        <source>Invalid recipient</source>
        <translation>Недопустимый получатель</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Edit command</source>
        <translation>Изменить команду</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>CQ</source>
        <translation>CQ</translation>
    </message>
    <message>
        <source>QTH query</source>
        <translation>Запрос QTH</translation>
    </message>
    <message>
        <source>Bye</source>
        <translation>До связи</translation>
    </message>
</context>
<context>
    <name>DetailDialog</name>
    <message>
        <source>Message details</source>
        <translation>Детализация сообщения</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>От:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Кому:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Время:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Тип:</translation>
    </message>
    <message>
        <source>Content:</source>
        <translation>Содержимое:</translation>
    </message>
    <message>
        <source>command error (invalid marker)</source>
        <translation>ошибка команды (неверный маркер)</translation>
    </message>
    <message>
        <source>Band/bits:</source>
        <translation>Ширина / разрядность:</translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation>Скорость:</translation>
    </message>
    <message>
        <source>SNR (dB):</source>
        <translation>SNR (дБ):</translation>
    </message>
</context>
<context>
    <name>QsoDialog</name>
    <message>
        <source>QSO log</source>
        <translation>Журнал QSO</translation>
    </message>
    <message>
        <source>Select a QSO record.</source>
        <translation>Выберите запись QSO.</translation>
    </message>
    <message>
        <source>Operator fields</source>
        <translation>Поля оператора</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Export ADIF...</source>
        <translation>Экспорт ADIF...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>The QSO log could not be saved to %1.</source>
        <translation>Не удалось сохранить журнал QSO в %1.</translation>
    </message>
    <message>
        <source>Export QSO log</source>
        <translation>Экспорт журнала QSO</translation>
    </message>
    <message>
        <source>QSO log exported to %1</source>
        <translation>Журнал QSO экспортирован в %1</translation>
    </message>
    <message>
        <source>The QSO log could not be exported to %1: %2</source>
        <translation>Не удалось экспортировать журнал QSO в %1: %2</translation>
    </message>
</context>
</TS>

// The air log's columns, filter choices and status badges, as numbers the table and tests share.
#pragma once

/* The columns of the air log table, left to right. */
enum class AirLogColumn {
    Time = 0,
    From,
    To,
    Text,
    Type,
    Speed,
    WidthBits,
    Fec,
    Rpt,
    Ser,
    Badge,
    Info,
    Count
};

/* The items of the address filter. */
enum class AirAddressFilter { All = 0, ToMeAndGroup, ToMeOnly, FromSelected, FromNew };

/* The items of the message-class filter; item n >= 1 keeps message class n - 1. */
enum class AirTypeFilter { All = 0, Text, Binary, Commands, Service };

/* The status badges, in the order they are tried. */
enum class AirBadgeKind { None = -1, Aborted = 0, Positive, Negative, Request, Mode };

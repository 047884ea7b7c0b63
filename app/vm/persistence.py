from vmsource import Persist

# Slots of the persistent variables behind the 64-byte image header. The
# first 40 rows are the panel's settings; their offsets are part of stored
# images and never move.
ROWS = [
    Persist(0, 0, 4005, 8),
    Persist(2, 0, 32, 1042),
    Persist(80, 0, 0, 1142),
    Persist(80, 0, 50, 1146),
    Persist(80, 0, 51, 1143),
    Persist(80, 0, 52, 1144),
    Persist(80, 1, 0, 292),
    Persist(80, 1, 1, 293),
    Persist(80, 1, 2, 294),
    Persist(80, 1, 3, 295),
    Persist(80, 1, 4, 296),
    Persist(80, 6, 12, 306),
    Persist(80, 7, 4, 308),
    Persist(80, 7, 5, 309),
    Persist(83, 0, 1, 310),
    Persist(83, 0, 4, 312),
    Persist(83, 0, 11, 317),
    Persist(83, 1, 1, 318),
    Persist(83, 1, 2, 320),
    Persist(83, 2, 2, 322),
    Persist(89, 0, 1, 1145),
    Persist(89, 0, 2, 1147),
    Persist(251, 0, 2, 675),
    Persist(251, 0, 3, 676),
    Persist(251, 0, 4, 677),
    Persist(251, 0, 5, 678),
    Persist(251, 0, 6, 682),
    Persist(251, 0, 7, 686),
    Persist(251, 0, 10, 690),
    Persist(251, 0, 100, 692),
    Persist(251, 0, 101, 696),
    Persist(251, 0, 102, 697),
    Persist(251, 0, 103, 698),
    Persist(251, 0, 104, 699),
    Persist(251, 0, 105, 749),
    Persist(251, 0, 106, 750),
    Persist(251, 0, 107, 754),
    Persist(251, 0, 200, 755),
    Persist(251, 0, 201, 759),
    Persist(251, 0, 202, 761),
    # User accounts, appended: each row keeps its offset for good; a later
    # persistent variable takes the next free offset after the last row.
    # Whitelist entries 252/0-3: unit, group, function, name, whitelist (10 bytes).
    Persist(252, 0, 0, 1148), Persist(252, 0, 1, 1150), Persist(252, 0, 2, 1151),
    Persist(252, 0, 5, 1152), Persist(252, 0, 10, 1154),
    Persist(252, 1, 0, 1158), Persist(252, 1, 1, 1160), Persist(252, 1, 2, 1161),
    Persist(252, 1, 5, 1162), Persist(252, 1, 10, 1164),
    Persist(252, 2, 0, 1168), Persist(252, 2, 1, 1170), Persist(252, 2, 2, 1171),
    Persist(252, 2, 5, 1172), Persist(252, 2, 10, 1174),
    Persist(252, 3, 0, 1178), Persist(252, 3, 1, 1180), Persist(252, 3, 2, 1181),
    Persist(252, 3, 5, 1182), Persist(252, 3, 10, 1184),
    # User functions 254/0-3: active, name, password, level (102 bytes).
    Persist(254, 0, 0, 1188), Persist(254, 0, 1, 1189), Persist(254, 0, 2, 1239),
    Persist(254, 0, 10, 1289),
    Persist(254, 1, 0, 1290), Persist(254, 1, 1, 1291), Persist(254, 1, 2, 1341),
    Persist(254, 1, 10, 1391),
    Persist(254, 2, 0, 1392), Persist(254, 2, 1, 1393), Persist(254, 2, 2, 1443),
    Persist(254, 2, 10, 1493),
    Persist(254, 3, 0, 1494), Persist(254, 3, 1, 1495), Persist(254, 3, 2, 1545),
    Persist(254, 3, 10, 1595),
    # Administration 253/254: default accounts created (1 byte).
    Persist(253, 254, 100, 1596),
    # The skin choice (1 byte), appended.
    Persist(80, 0, 1, 1597),
    # Frost protection (1 byte) and the filter-change day (2 bytes), appended.
    Persist(2, 0, 120, 1598),
    Persist(2, 0, 121, 1599),
    # The location, Home's automatic choice and its value, appended.
    Persist(80, 9, 0, 1601),
    Persist(80, 9, 1, 1603),
    Persist(80, 0, 53, 1605),
    Persist(80, 5, 34, 1606),
    # The piezo mode (1 byte), frequency and on-time (2 bytes each), appended.
    Persist(80, 7, 0, 1608),
    Persist(80, 7, 2, 1609),
    Persist(80, 7, 3, 1611),
]

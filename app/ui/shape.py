# The shape of this build's screens and popups: widgets and VM events per
# screen and popup, and the totals over them. The report prints the sources'
# counts against these for information; the screens are authored for the
# operators, so the counts are not enforced, and additions are not counted.
ENFORCED = False

# screen id: (top-level widgets, VM events)
SCREENS = {
    0: (17, 8), 1: (16, 6), 2: (16, 14), 3: (16, 6), 4: (16, 6), 5: (16, 6), 6: (16, 6),
    7: (17, 9), 8: (17, 6), 9: (16, 6), 10: (17, 8), 11: (16, 6), 12: (33, 18), 13: (28, 21),
    14: (38, 33), 15: (46, 13), 16: (25, 6), 17: (24, 6), 18: (24, 6), 19: (23, 4),
    20: (24, 6), 21: (18, 4), 22: (22, 4), 23: (25, 9), 24: (29, 4), 25: (29, 4), 26: (29, 4),
    27: (29, 4), 28: (29, 4), 29: (26, 4), 30: (29, 4), 31: (29, 4), 32: (2, 0),
}
# popup id: (widgets, VM events)
POPUPS = {0: (23, 8), 1: (18, 8), 2: (13, 8), 3: (9, 4), 4: (15, 7), 5: (9, 7), 6: (28, 8),
          7: (9, 8)}
SCREEN_WIDGETS = 757
SCREEN_EVENTS = 249
POPUP_WIDGETS = 124
KINDS = {"OBJ_BUTTON": 313, "OBJ_TEXT": 204, "OBJ_BMP": 111, "OBJ_VMDISPLAY": 209,
         "OBJ_TIMER": 1, "OBJ_QORGRAPH": 21, "OBJ_CONTAINER": 22}
CLICK_ACTIONS = 455  # all with EventID 0, none nested
COMPARISONS = {"VMCMP_EQ": 301, "VMCMP_GT": 112, "VMCMP_LT": 10, "VMCMP_NE": 7, "VMCMP_LTE": 1,
               "VMCMP_GTE": 1}
MASKED_COMPARISONS = 0
SOURCE_KINDS = ["DapArray"]  # the kinds of the conditions' sources

#!/usr/bin/env python3
"""Writes the SDK views' template (assets/sdk/views/zelk_views.json).

The template holds the views' camera, shared pictures, curtain, full-screen layer and
every SDK screen with its objects and references. Positions and sizes that the views lay
out themselves (per orientation) are left at rough values here; colours, fonts, drawing
order and which object is what are set here.

Run from the repository root:  python3 tools/views_template/make_views_template.py
"""
import json
import os
import sys

LAYER = 30
SORT = "SdkViews"

INK = "#27406bff"        # dark blue text
PANEL = "#ffffffff"
BLUE = "#2f7de1ff"
PALE = "#eaf3ffff"
GREEN = "#4caf50ff"
WHITE = "#ffffffff"


def obj(name, pos=None, comps=None, children=None, active=True, scale=None):
    o = {"name": name, "layer": LAYER}
    if not active:
        o["active"] = False
    t = {}
    if pos is not None:
        t["position"] = list(pos) + [0] * (3 - len(pos))
    if scale is not None:
        t["scale"] = [scale, scale, 1]
    if t:
        o["transform"] = t
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def comp(type_, enabled=True, **fields):
    c = {"type": type_, "fields": fields}
    if not enabled:
        c["enabled"] = False
    return c


def sprite(order, color=WHITE, picture=None, sliced=True, size=(1, 1)):
    f = {"color": color, "sortingLayerName": SORT, "sortingOrder": order}
    if picture:
        f["sprite"] = picture
    if sliced:
        f["drawMode"] = "Sliced"
        f["size"] = list(size)
    return comp("SpriteRenderer", **f)


def label(order, size=40, color=INK, anchor="MiddleCenter", align="Center", char=0.01, text="", wrap=0, rich=False,
          style=None):
    f = {"text": text, "fontSize": size, "characterSize": char, "color": color, "anchor": anchor,
         "alignment": align, "sortingLayerName": SORT, "sortingOrder": order, "richText": rich}
    if wrap:
        f["wrapWidth"] = wrap
    if style:
        f["fontStyle"] = style
    return comp("TextLabel", **f)


def box(size=(0.3, 0.2), offset=None, enabled=True):
    f = {"size": list(size)}
    if offset:
        f["offset"] = list(offset)
    return comp("BoxCollider2D", enabled=enabled, **f)


def button(type_, ebutton, text_ref=None, sprite_ref="#SpriteRenderer", extra=None, scale_height=0.1):
    f = {"me_button": ebutton, "mh_trans": ".", "mh_boxCollider": "#BoxCollider2D", "m_clickScaleHeight": scale_height}
    if sprite_ref:
        f["mh_spRen"] = sprite_ref
    if text_ref:
        f["mh_text"] = text_ref
    if extra:
        f.update(extra)
    return comp(type_, **f)


def list_button(name, ebutton, order, pos, color=BLUE, text_color=WHITE, char=0.01, children=None, anchor="MiddleCenter",
                text_x=0):
    kids = [obj("Label", (text_x, 0, -0.01), [label(order + 2, 55, text_color, anchor=anchor, char=char)])]
    kids += children or []
    return obj(name, pos, [sprite(order, color), box((0.89, 0.2)), button("TextButton", ebutton, "./Label#TextLabel")],
               kids)


# ---------------------------------------------------------------- the parental gate

def parent_control():
    o = 400
    numbers = [
        obj("Backdrop", (0, 0, 0.05), [sprite(o + 2, PALE)]),
        obj("Number1", (-0.4, 0, -0.01), [label(o + 3, 90, INK, char=0.024)]),
        obj("Plus", (-0.2, 0, -0.01), [label(o + 3, 90, INK, char=0.024, text="+")]),
        obj("Number2", (0, 0, -0.01), [label(o + 3, 90, INK, char=0.024)]),
        obj("Equals", (0.2, 0, -0.01), [label(o + 3, 90, INK, char=0.024, text="=")]),
        obj("Answer", (0.4, 0, -0.01), [label(o + 3, 90, "#e8563fff", char=0.024, text="?")]),
    ]
    buttons = []
    for i in range(3):
        buttons.append(obj("Answer%d" % i, ((i - 1) * 0.25, -0.17, -0.1),
                           [sprite(o + 4, BLUE), box((0.15, 0.15)),
                            button("ParentControlButton", "_YES", "./Label#TextLabel", scale_height=0.15)],
                           [obj("Label", (0, 0, -0.01), [label(o + 5, 50, WHITE, char=0.02)])]))
    panel = obj("Panel", (0, -2, 0), None, [
        obj("Frame", (0, 0, 0.1), [sprite(o + 1, PANEL)]),
        obj("Close", (0.379, 0.281, -0.2), [sprite(o + 6, WHITE), box((0.064, 0.064)), button("TextButton", "_QUIT", scale_height=0.2)]),
        obj("Title1", (0, 0.22, -0.01), [label(o + 3, 24, INK, char=0.025, style="Bold")]),
        obj("Title2", (0, 0.15, -0.01), [label(o + 3, 17, INK, char=0.025)]),
        obj("Scale", (0, 0, 0)),
        obj("Numbers", (0, 0.01, 0), None, numbers, scale=0.5),
    ] + buttons)
    return obj("ParentControl", (0, 0, 0), [comp(
        "ViewParentControl", m_keyCategory="gate_", mh_trans="./Panel", mc_spRenFon="./Fon#SpriteRenderer",
        mh_collider="./Fon#BoxCollider2D", mc_spRenFrameBg="./Panel/Frame#SpriteRenderer",
        mc_butClosed="./Panel/Close#TextButton", mh_transScale="./Panel/Scale",
        mac_hideng={"keys": [[0, -1, 0, 0], [1, 0, 0, 0]]},
        mac_scaleHit={"keys": [[0, 0, 0, 3], [0.6, 1.15, 0, 0], [1, 1, 0, 0]]},
        mh_transNumbers="./Panel/Numbers", mh_textNumber_1="./Panel/Numbers/Number1#TextLabel",
        mh_textNumber_2="./Panel/Numbers/Number2#TextLabel", mh_textNumber_answer="./Panel/Numbers/Answer#TextLabel",
        m_exampleBGs="./Panel/Numbers/Backdrop#SpriteRenderer",
        ml_butParentControl=["./Panel/Answer%d#ParentControlButton" % i for i in range(3)],
        mh_textTitle1="./Panel/Title1#TextLabel", mh_textTitle2="./Panel/Title2#TextLabel")],
        [obj("Fon", (0, 0, 0.4), [sprite(o, "#00000000"), box((4, 2))]), panel])


# ---------------------------------------------------------------- the settings

def switch(name, ebutton, order, pos):
    return obj(name, pos, [box((0.89, 0.2)), button("ButtonSettingSwitch", ebutton, "./Label#TextLabel", "./Bg#SpriteRenderer",
                                                    {"mh_spRenIcon": "./Icon#SpriteRenderer",
                                                     "mh_spRenSwitchPoint": "./Bg/Knob#SpriteRenderer",
                                                     "mh_transSwitchPoint": "./Bg/Knob"})], [
        obj("Plate", (0, 0, 0.02), [sprite(order, WHITE, size=(0.89, 0.2))]),
        obj("Icon", (-0.36, 0, -0.01), [sprite(order + 1, sliced=False)]),
        obj("Label", (-0.24, 0, -0.01), [label(order + 2, 64, INK, anchor="MiddleLeft", align="Left", char=0.009)]),
        obj("Bg", (0.3, 0, -0.01), [sprite(order + 1, sliced=False)], [
            obj("Knob", (0.04, 0, -0.01), [sprite(order + 3, WHITE, sliced=False)])]),
    ])


def settings():
    o = 100
    tabs = []
    for i, (name, e) in enumerate([("TabSettings", "_VIEW_SETTING_MAIN"), ("TabLegal", "_VIEW_SETTING_LEGAL"),
                                   ("TabSupport", "_VIEW_SETTING_SUPORT")]):
        tabs.append(obj(name, (0.2 + i * 0.4, -0.23, -0.1), [box((0.3, 0.044)), button(
            "ButtonTextLine", e, "./Label#TextLabel", None, {"mh_spRenLine": "./Line#SpriteRenderer"})], [
            obj("Label", (0, 0, -0.01), [label(o + 12, 44, BLUE, anchor="MiddleLeft", align="Left", char=0.01, style="Bold")]),
            obj("Line", (0, -0.02, -0.01), [sprite(o + 12, "#2f7de166")]),
        ]))
    main_buttons = [
        list_button("Language", "_LANGUAGE", o + 20, (0, 0.4, -0.1), children=[
            obj("Flag", (-0.33, 0, -0.01), [sprite(o + 22)])], text_x=0.04),
        list_button("MoreGames", "_MORE_GAMES", o + 20, (0, 0.12, -0.1)),
        list_button("Site", "_SITE", o + 20, (0, -0.16, -0.1)),
        list_button("Rate", "_RATE", o + 20, (0, -0.44, -0.1), color=GREEN),
    ]
    main = obj("Main", (0, -0.12, 0), [comp(
        "SubViewSettingMain", m_keyCategory="setMain_", mh_butLink="../Left/TabSettings#ButtonTextLine",
        mh_transButtons="./Buttons", mc_butMusic="./Buttons/Music#ButtonSettingSwitch",
        mc_butSound="./Buttons/Sound#ButtonSettingSwitch",
        mh_butLanguageFlag="./Buttons/Language/Flag#SpriteRenderer",
        mmh_buttons=["./Buttons/%s#TextButton" % n for n in ("Language", "MoreGames", "Site", "Rate")])],
        [obj("Buttons", (0, 0, 0), None, [switch("Music", "_MUSIC", o + 20, (0, 0.95, -0.1)),
                                          switch("Sound", "_SOUND", o + 20, (0, 0.7, -0.1))] + main_buttons)])
    legal = obj("Legal", (0, -0.12, 0), [comp(
        "SubViewSettingLegal", m_keyCategory="setLegal_", mh_butLink="../Left/TabLegal#ButtonTextLine",
        mh_transButtons="./Buttons", mmh_buttons=["./Buttons/Privacy#TextButton", "./Buttons/Terms#TextButton"])],
        [obj("Buttons", (0, 0, 0), None, [list_button("Privacy", "_PRIVACY_POLICY", o + 20, (0, 0.2, -0.1)),
                                          list_button("Terms", "_TERMS_OF_USE", o + 20, (0, -0.1, -0.1))])])
    support = obj("Support", (0, -0.12, 0), [comp(
        "SubViewSettingSupport", m_keyCategory="setSupport_", mh_butLink="../Left/TabSupport#ButtonTextLine",
        mh_transButtons="./Buttons", mmh_buttons=["./Buttons/Idea#TextButton", "./Buttons/Error#TextButton"])],
        [obj("Buttons", (0, 0, 0), None, [list_button("Idea", "_PRIVACY_POLICY", o + 20, (0, 0.2, -0.1)),
                                          list_button("Error", "_TERMS_OF_USE", o + 20, (0, -0.1, -0.1))])])
    close = obj("Close", (-0.3, -0.21, -0.2), [sprite(o + 14, GREEN), box((0.4, 0.21)),
                                              button("TextButton", "_QUIT", "./Label#TextLabel")], [
        obj("Icon", (0, 0, -0.01), [sprite(o + 15, picture={"texture": "art/emoji/play-button.svg", "pixelsPerUnit": 220},
                                           sliced=False)]),
        obj("Label", (0, 0, -0.01), [label(o + 16, 64, WHITE)])])
    return obj("Settings", (0, 0, 0), [comp(
        "ViewSettings", m_keyCategory="settings_", mh_transLeft="./Left", mh_transRight="./Right",
        mc_spRenFon="./Fon#SpriteRenderer", mc_spRenTopFon="./Top#SpriteRenderer", mh_transLineCenter="./Top/LineNode",
        mc_spRenLineCenter="./Top/LineNode/Line#SpriteRenderer", mc_butPlay="./Right/Close#TextButton",
        mc_subViewSettingMain="./Main#SubViewSettingMain", mc_subViewSettingLegal="./Legal#SubViewSettingLegal",
        mc_subViewSettingSuport="./Support#SubViewSettingSupport",
        ml_buttonSubViewType=["./Left/%s#ButtonTextLine" % n for n in ("TabSettings", "TabLegal", "TabSupport")])], [
        obj("Fon", (0, 0, 0.5), [sprite(o, PALE)]),
        obj("Top", (0, 1, 0.3), [sprite(o + 10, WHITE)], [
            obj("LineNode", (-1, -0.3, -0.01), None, [obj("Line", (0, 0, 0), [sprite(o + 11, BLUE)])])]),
        obj("Left", (-1, 1, 0), None, tabs),
        obj("Right", (1, 1, 0), None, [close]),
        main, legal, support,
    ])


# ---------------------------------------------------------------- languages and legal

def close_full(order):
    return obj("Close", (0.8, 0.8, -0.3), [sprite(order, WHITE, sliced=False), box((0.07, 0.07)),
                                          button("TextButton", "_QUIT", scale_height=0.2)])


def languages():
    o = 200
    template = obj("LanguageButton", (0, 0, -0.1), [sprite(o + 2, WHITE), box((0.84, 0.2)),
                                                    button("LanguagesButton", "_LANGUAGE", "./Label#TextLabel", "#SpriteRenderer",
                                                           {"mh_sprFlag": "./Flag#SpriteRenderer"})], [
        obj("Flag", (-0.29, 0, -0.01), [sprite(o + 3)]),
        obj("Label", (-0.17, 0, -0.01), [label(o + 4, 56, WHITE, anchor="MiddleLeft", align="Left", char=0.01, style="Bold")]),
    ], active=False)
    return obj("Languages", (0, 0, 0), [comp(
        "ViewLanguages", m_keyCategory="languages_", mc_butQuit="./Close#TextButton", mc_spRenFon="./Fon#SpriteRenderer",
        mh_transListButtonsLanguages="./List", mc_buttonLanguage_OR="./List/LanguageButton#LanguagesButton",
        mh_textTitle="./Title#TextLabel")], [
        obj("Fon", (0, 0, 0.5), [sprite(o, PALE)]),
        obj("Title", (0, 0.85, -0.01), [label(o + 1, 60, INK, char=0.01, style="Bold")]),
        obj("List", (0, 0.7, 0), None, [template], scale=1),
        close_full(o + 6),
    ])


def legal():
    o = 300
    return obj("Legal", (0, 0, 0), [comp(
        "ViewLegal", m_keyCategory="legal_", mh_transScroll="./Content", mc_butQuit="./Close#TextButton",
        mh_boxColliderScroll="./ScrollArea#BoxCollider2D", mc_spRenFon="./Fon#SpriteRenderer", mh_transBody="./Content/Body",
        mh_textBody="./Content/Body#TextLabel", mh_transBodyLink="./Content/Link", mh_textBodyLink="./Content/Link/Label#TextLabel",
        mh_spRenLine="./Content/Link/Line#SpriteRenderer")], [
        obj("Fon", (0, 0, 0.5), [sprite(o, PANEL)]),
        obj("Frame", (0, 0, 0)),
        obj("ScrollArea", (0, 0, 0.3), [box((4, 2)), comp("Scroll", mh_transFrameLegalDetails="../Frame",
                                                          mh_transScroll="../Content")]),
        obj("Content", (0, 1, 0), None, [
            obj("Body", (0, -0.15, -0.01), [label(o + 2, 30, INK, anchor="UpperCenter", align="Left", char=0.012, wrap=3,
                                                 rich=True)]),
            obj("Link", (0, -1, -0.2), [box((0.5, 0.1)), button("TextButton", "_LEGAL_TO_LINK", "./Label#TextLabel", None)], [
                obj("Label", (0, 0, -0.01), [label(o + 3, 22, BLUE, char=0.012)]),
                obj("Line", (0, -0.03, -0.01), [sprite(o + 3, BLUE)]),
            ]),
        ]),
        obj("TopFon", (0, 1, 0.1), [sprite(o + 4, PANEL, picture=None, size=(4, 0.3))]),
        close_full(o + 6),
    ])


# ---------------------------------------------------------------- quit and rate

def quit_view():
    o = 500
    return obj("Quit", (0, 0, 0), [comp(
        "ViewAppQuitTry", m_keyCategory="quit_", mh_spRenBg="./Panel#SpriteRenderer", mh_textTitle1="./Title1#TextLabel",
        mh_textTitle2="./Title2#TextLabel", mh_butQuit="./Quit#TextButton", mh_butLaiter="./Later#TextButton")], [
        obj("Panel", (0, 0, 0.2), [sprite(o, PANEL)]),
        obj("Title1", (-0.7, 0.3, -0.01), [label(o + 1, 110, INK, anchor="MiddleLeft", align="Left", char=0.0075, style="Bold")]),
        obj("Title2", (-0.7, 0.1, -0.01), [label(o + 1, 80, INK, anchor="UpperLeft", align="Left", char=0.0075)]),
        obj("Quit", (0.2, -0.32, -0.1), [box((0.3, 0.15)), button("TextButton", "_QUIT", "./Label#TextLabel", None)], [
            obj("Label", (0, 0, -0.01), [label(o + 2, 74, "#e8563fff", anchor="MiddleRight", align="Right", char=0.0075,
                                              style="Bold")])]),
        obj("Later", (0.8, -0.32, -0.1), [box((0.3, 0.15)), button("TextButton", "_LAITER", "./Label#TextLabel", None)], [
            obj("Label", (0, 0, -0.01), [label(o + 2, 74, BLUE, anchor="MiddleRight", align="Right", char=0.0075,
                                              style="Bold")])]),
    ])


def rate_view():
    o = 600
    stars = []
    for i in range(5):
        e = "_YES" if i >= 3 else "_NO"
        stars.append(obj("Star%d" % (i + 1), (0.4 * i - 0.8, 0, -0.1),
                         [sprite(o + 2, WHITE, sliced=False), box((0.3, 0.3)), button("TextButton", e, None, "#SpriteRenderer",
                                                                                      scale_height=0.25)]))
    return obj("Rate", (0, 0, 0), [comp(
        "ViewRateApp", m_keyCategory="rate_", mh_spRenBG="./Panel#SpriteRenderer", mh_textTitle="./Title#TextLabel",
        mh_transObjStars="./Stars", mhl_spRenStars=["./Stars/Star%d#SpriteRenderer" % (i + 1) for i in range(5)],
        mh_butCancel="./Cancel#TextButton")], [
        obj("Panel", (0, 0, 0.2), [sprite(o, PANEL), box((2.33, 1.44))]),
        obj("Title", (0, 0.21, -0.01), [label(o + 1, 110, INK, char=0.0075, style="Bold")]),
        obj("Stars", (0, 0, 0), None, stars),
        obj("Cancel", (1.1, 0.65, -0.2), [sprite(o + 3, WHITE, sliced=False), box((0.07, 0.07)),
                                          button("TextButton", "_CANCEL", scale_height=0.2)]),
    ])


# ---------------------------------------------------------------- the studio's own adverts

def full_screen_advert(name, type_, o, dim):
    stars = [obj("Star%d" % i, (-0.24 + 0.12 * i, -0.12, -0.01), [sprite(o + 6, "#ffc83dff", sliced=False)]) for i in range(5)]
    return obj(name, (0, 0, 0), [comp(
        type_, m_keyCategory="inter_", mh_objLeft="./Left", mh_spRenFon="./Fon#SpriteRenderer",
        mh_butQuit="./Left/Close#TextButton", mh_butQuitIcon="./Left/Close/Icon", mh_spRenZelkAds="./Left/Network#SpriteRenderer",
        mh_spRenScreen="./Screen#SpriteRenderer", mh_spRenIcon="./Icon#SpriteRenderer", mh_objCenter="./Center",
        mh_textTitle="./Center/Title#TextLabel", mmh_spRenStars=["./Center/Star%d#SpriteRenderer" % i for i in range(5)],
        mh_textDesc="./Center/Desc#TextLabel", mh_spRenFonBotton="./Bottom#SpriteRenderer",
        mh_spRenButtonInstallPortrait="./Bottom/InstallPortrait#SpriteRenderer",
        mh_textButtonInstallPortrait="./Bottom/InstallPortrait/Label#TextLabel",
        mh_spRenButtonInstallLandscape="./Bottom/InstallLandscape#SpriteRenderer")], [
        obj("Fon", (0, 0, 0.5), [sprite(o, dim)]),
        obj("Screen", (0, 1, 0.1), [sprite(o + 1, WHITE, sliced=False), box((1, 1)), button("Button", "_REDIRECT", None, None)]),
        obj("Icon", (0, 0.19, -0.05), [sprite(o + 4, WHITE, sliced=False), box((0.2, 0.2)), button("Button", "_REDIRECT", None, None)]),
        obj("Center", (0, -0.27, 0), None, [
            obj("Title", (0, 0.06, -0.01), [label(o + 6, 50, INK, char=0.012, style="Bold")]),
            obj("Desc", (0, -0.03, -0.01), [label(o + 6, 27, "#4a5d7eff", char=0.012)]),
        ] + stars),
        obj("Bottom", (0, -1, 0.05), [sprite(o + 2, PALE)], [
            obj("InstallPortrait", (0, 0.19, -0.1), [sprite(o + 5, WHITE, sliced=False), box((0.6, 0.2)),
                                                     button("Button", "_REDIRECT", None, None)], [
                obj("Label", (0, 0, -0.01), [label(o + 7, 55, WHITE, char=0.008, style="Bold")])]),
            obj("InstallLandscape", (0.8, 0.3, -0.1), [sprite(o + 5, WHITE, sliced=False), box((0.37, 0.37)),
                                                       button("Button", "_REDIRECT", None, None)]),
        ]),
        obj("Left", (-1, 1, -0.3), None, [
            obj("Close", (0.13, -0.1, 0), [sprite(o + 8, "#27406bd9", sliced=False), box((0.13, 0.13)),
                                           button("TextButton", "_CLOSED", "./Label#TextLabel", scale_height=0.2)], [
                obj("Icon", (0, 0, -0.01), [sprite(o + 9, WHITE, sliced=False)]),
                obj("Label", (0, 0, -0.01), [label(o + 9, 40, WHITE, char=0.012, style="Bold")])]),
            obj("Network", (0.089, -1.98, 0), [sprite(o + 8, WHITE, sliced=False)]),
        ]),
    ])


def banner():
    o = 50
    return obj("Banner", (0, 0, 0), [comp(
        "ViewBanner", m_keyCategory="banner_", mh_trans="./Node", mh_coll2DRedirect="./Node#BoxCollider2D",
        mh_objTypeImageOnly="./Node/ImageOnly", mh_spRenImageOnly="./Node/ImageOnly/Picture#SpriteRenderer",
        mh_objTypeStandart="./Node/Standard", mh_spRenScreen="./Node/Standard/Screen#SpriteRenderer",
        mh_textTitle="./Node/Standard/Title#TextLabel", mh_spRenIcon="./Node/Standard/Icon#SpriteRenderer",
        mh_spRenButtonInstall="./Node/Standard/Install#SpriteRenderer", mh_spRenBackground="./Node/Background#SpriteRenderer",
        mh_spRenZelkAds="./Node/Network#SpriteRenderer")], [
        obj("Node", (0, -1, -0.1), [box((1, 0.2)), button("Button", "_REDIRECT", None, None)], [
            obj("Background", (0, 0, 0.02), [sprite(o, WHITE)]),
            obj("Standard", (0, 0, 0), None, [
                obj("Screen", (-0.6, 0, -0.01), [sprite(o + 1, WHITE, sliced=False)]),
                obj("Icon", (0.4, 0, -0.01), [sprite(o + 1, WHITE, sliced=False)]),
                obj("Title", (0, 0.1, -0.01), [label(o + 2, 26, INK, char=0.01, style="Bold")]),
                obj("Install", (0.6, 0, -0.01), [sprite(o + 1, WHITE, sliced=False)]),
            ]),
            obj("ImageOnly", (0, 0, 0), None, [obj("Picture", (0, 0, -0.01), [sprite(o + 1, WHITE, sliced=False)])]),
            obj("Network", (0, 0, -0.02), [sprite(o + 3, WHITE, sliced=False)]),
        ]),
    ])


def banner_fon():
    o = 40
    return obj("BannerFon", (0, -1, 0.2), [comp(
        "ViewBannerFon", mh_trans=".", mh_spRenFon="./Strip#SpriteRenderer", mh_collider="./Strip#BoxCollider2D",
        mh_collider_2D="./Blocker#BoxCollider2D", mh_collider_3D="./Blocker#BoxCollider")], [
        obj("Strip", (0, 0, 0), [sprite(o, "#ffffffff", size=(4, 0)), box((4, 0.01))]),
        obj("Blocker", (0, -10, 0), [box((4, 0.01)), comp("BoxCollider", size=[4, 0.01, 0])]),
    ])


# ---------------------------------------------------------------- the root

def template():
    full_screens = obj("FullScreens", None, [comp(
        "ViewsFullScreens", mh_spRenBackground="./Background#SpriteRenderer", mh_collider_2D="./Blocker#BoxCollider2D",
        mh_collider_3D="./Blocker#BoxCollider", mc_viewInterstitial="./Interstitial#ViewInterstitial",
        mc_viewReward="./Reward#ViewReward", mc_viewRateApp="./Rate#ViewRateApp", mc_viewAppQuitTry="./Quit#ViewAppQuitTry",
        mc_viewLanguages="./Languages#ViewLanguages", mc_viewLegal="./Legal#ViewLegal",
        mc_viewParentControl="./ParentControl#ViewParentControl", mc_viewSettings="./Settings#ViewSettings")], [
        obj("Background", (0, 0, 1), [sprite(-1000, "#00000000", picture={
            "texture": "sdk/views/art/rect_180_angle_0.svg", "pixelsPerUnit": 600, "border": [60, 60, 60, 60]},
            size=(4, 2))]),
        obj("Blocker", (0, 0, 1), [box((4, 2), enabled=False), comp("BoxCollider", enabled=False, size=[4, 2, 0.1])]),
        settings(), languages(), legal(), parent_control(), quit_view(), rate_view(),
        full_screen_advert("Reward", "ViewReward", 700, "#000000ff"),
        full_screen_advert("Interstitial", "ViewInterstitial", 800, "#ffffffff"),
    ])
    fader = obj("Fader", None, [comp("Fader", mh_sprite="./Curtain#SpriteRenderer", mh_boxCollider="./Curtain#BoxCollider2D",
                                     mh_obj="./Curtain", mac_color="linear")], [
        obj("Curtain", (0, 0, -5), [sprite(1000, "#00000000", picture={
            "texture": "sdk/views/art/rect_180_angle_0.svg", "pixelsPerUnit": 600, "border": [60, 60, 60, 60]},
            size=(4, 2)), box((4, 2))], active=False)])
    root = obj("ZelkViews", None, [
        comp("ZelkViews", mc_viewResources="#ViewResources", mc_fader="./Fader#Fader",
             mc_ViewBannerFon="./BannerFon#ViewBannerFon", mc_ViewBanner="./Banner#ViewBanner",
             mc_viewsFullScreens="./FullScreens#ViewsFullScreens", mc_camera="./Camera#Camera",
             mac_buttonClick={"keys": [[0, 0, 0, 4], [0.5, 1, 0, 0], [1, 0, -4, 0]]}, mac_movingChange="easeInOut"),
        comp("ViewResources", **{k: "sdk/views/art/%s.svg" % v for k, v in [
            ("mr_closed_bg", "closed_bg"), ("mr_closed_icon", "closed_icon"), ("mr_closed_full", "closed_full"),
            ("mr_rect_180_angle_0_texture", "rect_180_angle_0"), ("mr_rect_180_angle_34_texture", "rect_180_angle_34"),
            ("mr_switchBg", "switch_bg"), ("mr_switchPoint", "switch_point"), ("mr_music", "music"), ("mr_sound", "sound"),
            ("mr_bannerInstall", "banner_install"), ("mr_zelkAds", "zelk_ads"), ("mr_interStar", "inter_star"),
            ("mr_interInstallPortrait", "inter_install_portrait")]}),
    ], [
        obj("Camera", (0, 0, -10), [comp("Camera", orthographicSize=1, clearFlags="Nothing", depth=100)]),
        banner_fon(), banner(), full_screens, fader,
    ])
    root = {"_about": "Written by tools/views_template/make_views_template.py; edit the tool, not this file. The SDK's "
                      "views: camera, shared pictures, curtain, full-screen layer and every screen. Every object is on "
                      "layer 30, which only the views' camera draws.", **root}
    return root


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "..", "assets", "sdk", "views", "zelk_views.json")
    if len(sys.argv) > 1:
        out = sys.argv[1]
    with open(out, "w", encoding="utf-8") as f:
        json.dump(template(), f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(out))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the app's bundle images as SVG into resources/images.

Every picture is drawn here from flat shapes in the app's palette, so the
set stays consistent and can be redrawn by running this script again.
"""
import os

OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'resources', 'images')
BLUE = '#4f8fc2'
DARK = '#2f6c9f'
GREY = '#8f8f8f'
LIGHT = '#e6eaed'
RED = '#e04b4b'
GOLD = '#f2b632'
WHITE = '#ffffff'


def svg(name, w, h, body):
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'{body}</svg>\n')
    with open(os.path.join(OUT, name + '.svg'), 'w', encoding='utf-8') as f:
        f.write(text)


def star(cx, cy, r, fill, stroke='none'):
    import math
    pts = []
    for i in range(10):
        rad = r if i % 2 == 0 else r * 0.45
        a = math.pi / 2 + i * math.pi / 5
        pts.append(f'{cx + rad * math.cos(a):.2f},{cy - rad * math.sin(a):.2f}')
    return f'<polygon points="{" ".join(pts)}" fill="{fill}" stroke="{stroke}" stroke-width="1"/>'


def heart(cx, cy, s, fill):
    return (f'<path d="M{cx},{cy + s * 0.45} C{cx - s},{cy - s * 0.2} {cx - s * 0.45},{cy - s * 0.85} {cx},{cy - s * 0.3} '
            f'C{cx + s * 0.45},{cy - s * 0.85} {cx + s},{cy - s * 0.2} {cx},{cy + s * 0.45}Z" fill="{fill}"/>')


def diamond(cx, cy, s, fill):
    return f'<polygon points="{cx},{cy - s} {cx + s * 0.8},{cy} {cx},{cy + s} {cx - s * 0.8},{cy}" fill="{fill}"/>'


def crown(cx, cy, s, fill):
    return (f'<polygon points="{cx - s},{cy + s * 0.7} {cx - s},{cy - s * 0.5} {cx - s * 0.5},{cy} {cx},{cy - s * 0.8} '
            f'{cx + s * 0.5},{cy} {cx + s},{cy - s * 0.5} {cx + s},{cy + s * 0.7}" fill="{fill}"/>')


def sun(cx, cy, s, fill):
    rays = ''.join(f'<rect x="{cx - 0.6}" y="{cy - s}" width="1.2" height="{s * 0.5}" fill="{fill}" '
                   f'transform="rotate({a} {cx} {cy})"/>' for a in range(0, 360, 45))
    return rays + f'<circle cx="{cx}" cy="{cy}" r="{s * 0.45}" fill="{fill}"/>'


def icon24(name, body, colour=BLUE):
    svg(name, 24, 24, body.replace('C0', colour))


def main():
    os.makedirs(OUT, exist_ok=True)
    # Bars and backgrounds.
    for name, h in (('01bg_44', 44), ('01bg_64', 64)):
        svg(name, 320, h, f'<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{BLUE}"/>'
            f'<stop offset="1" stop-color="{DARK}"/></linearGradient></defs><rect width="320" height="{h}" fill="url(#g)"/>')
    for name, h in (('bg', 480), ('bg-568h', 568)):
        svg(name, 320, h, f'<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#f4f7fa"/>'
            f'<stop offset="1" stop-color="{LIGHT}"/></linearGradient></defs><rect width="320" height="{h}" fill="url(#g)"/>')
    svg('300', 280, 30, f'<rect x="0.5" y="0.5" width="279" height="29" rx="4" fill="{WHITE}" stroke="#c9cfd4"/>')
    svg('顶部按钮背景', 45, 27, f'<rect x="0.5" y="0.5" width="44" height="26" rx="5" fill="{DARK}" stroke="{WHITE}" stroke-opacity="0.6"/>')
    # The logo: a rounded "Z" plate, blue when free, gold when busy.
    for name, fill in (('logo', BLUE), ('logotu', GOLD)):
        svg(name, 40, 25, f'<rect x="1" y="1" width="38" height="23" rx="6" fill="{fill}" stroke="{WHITE}" stroke-width="1.5"/>'
            f'<path d="M12 7h16l-12 11h12" fill="none" stroke="{WHITE}" stroke-width="2.6" stroke-linejoin="round" stroke-linecap="round"/>')
    svg('logo_back_light', 15, 15, f'<path d="M10 2L4 7.5L10 13" fill="none" stroke="{WHITE}" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>')
    # Bar buttons, white on the blue bar.
    icon24('z_pull_menu', '<g stroke="#ffffff" stroke-width="2.4" stroke-linecap="round"><path d="M4 6h16M4 12h16M4 18h16"/></g>')
    icon24('z_share_menu', '<g fill="#ffffff"><circle cx="18" cy="5" r="3"/><circle cx="6" cy="12" r="3"/><circle cx="18" cy="19" r="3"/></g>'
           '<path d="M18 5L6 12L18 19" fill="none" stroke="#ffffff" stroke-width="1.8"/>')
    icon24('z_search', '<circle cx="10" cy="10" r="6" fill="none" stroke="#ffffff" stroke-width="2.4"/>'
           '<path d="M14.5 14.5L20 20" stroke="#ffffff" stroke-width="2.6" stroke-linecap="round"/>')
    # Section menu.
    icon24('app_panel_friendcard_icon', '<rect x="2" y="4" width="20" height="16" rx="2" fill="C0"/><circle cx="8.5" cy="11" r="2.6" fill="#fff"/>'
           '<path d="M4.5 17c0-2.5 8-2.5 8 0" fill="#fff"/><path d="M14 9h5M14 12.5h5M14 16h3" stroke="#fff" stroke-width="1.5"/>')
    icon24('app_yuan_icon', '<circle cx="12" cy="12" r="10" fill="C0"/><path d="M8 6l4 5 4-5M12 11v8M8.5 12.5h7M8.5 15.5h7" fill="none" stroke="#fff" stroke-width="1.7" stroke-linecap="round"/>')
    icon24('app_dingdan_icon', '<rect x="4" y="2" width="16" height="20" rx="2" fill="C0"/><path d="M8 8h8M8 12h8M8 16h5" stroke="#fff" stroke-width="1.8" stroke-linecap="round"/>')
    icon24('app_shouchuang_icon', star(12, 12.5, 10.5, BLUE))
    icon24('app_panel_freed_icon', '<circle cx="12" cy="12" r="10" fill="C0"/><path d="M12 7v10M7 12h10" stroke="#fff" stroke-width="2.4" stroke-linecap="round"/>')
    gear = ''.join(f'<rect x="10.5" y="1.5" width="3" height="5" rx="1" fill="C0" transform="rotate({a} 12 12)"/>' for a in range(0, 360, 45))
    icon24('app_panel_setting_icon', gear + '<circle cx="12" cy="12" r="7" fill="C0"/><circle cx="12" cy="12" r="3" fill="#fff"/>')
    icon24('app_bangzhu_icon', '<circle cx="12" cy="12" r="10" fill="C0"/><path d="M9 9.5a3 3 0 1 1 4.2 2.7c-.9.4-1.2 1-1.2 2v.6" fill="none" stroke="#fff" stroke-width="2" stroke-linecap="round"/>'
           '<circle cx="12" cy="18" r="1.3" fill="#fff"/>')
    # Share menu.
    icon24('share_01', '<circle cx="12" cy="12" r="10" fill="C0"/><path d="M12 16V7M8 10.5L12 6.5 16 10.5" fill="none" stroke="#fff" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>'
           '<path d="M7 14v3h10v-3" fill="none" stroke="#fff" stroke-width="1.6"/>')
    icon24('share_05', '<rect x="2" y="2" width="20" height="20" rx="3" fill="C0"/><g fill="#fff"><rect x="5" y="5" width="5" height="5"/><rect x="14" y="5" width="5" height="5"/>'
           '<rect x="5" y="14" width="5" height="5"/><rect x="14" y="14" width="2" height="2"/><rect x="17" y="17" width="2" height="2"/></g>')
    # Message editing bar: normal grey, pressed blue.
    edits = {
        'o_un_select_all': '<rect x="3" y="3" width="18" height="18" rx="3" fill="none" stroke="C0" stroke-width="2"/>',
        'o_select_all': '<rect x="3" y="3" width="18" height="18" rx="3" fill="C0"/><path d="M7 12l3.5 3.5L17 9" fill="none" stroke="#fff" stroke-width="2.2" stroke-linecap="round"/>',
        'o_unread': '<rect x="2" y="5" width="20" height="14" rx="2" fill="C0"/><path d="M3 6l9 7 9-7" fill="none" stroke="#fff" stroke-width="1.6"/>',
        'o_reda': '<path d="M2 10l10-6 10 6v10H2z" fill="C0"/><path d="M3 10.5l9 6 9-6" fill="none" stroke="#fff" stroke-width="1.6"/>',
        'o_delete': '<path d="M5 7h14l-1.3 14H6.3z" fill="C0"/><rect x="3" y="4" width="18" height="2.4" rx="1" fill="C0"/><rect x="9" y="2" width="6" height="2.5" rx="1" fill="C0"/>'
                    '<path d="M10 10v8M14 10v8" stroke="#fff" stroke-width="1.5"/>',
    }
    for name, body in edits.items():
        icon24(name, body, GREY)
    icon24('o_select_all', edits['o_select_all'], BLUE)
    icon24('o_unread_hover', edits['o_unread'], BLUE)
    icon24('o_read_hover', edits['o_reda'], BLUE)
    icon24('o_delete_hover', edits['o_delete'], BLUE)
    # Tick boxes, switches and badges.
    svg('checkbox', 16, 16, f'<rect x="1" y="1" width="14" height="14" rx="3" fill="{WHITE}" stroke="{GREY}" stroke-width="1.5"/>')
    svg('checkbox_selected', 16, 16, f'<rect x="1" y="1" width="14" height="14" rx="3" fill="{BLUE}"/>'
        f'<path d="M4.5 8.2l2.4 2.4L11.8 5.6" fill="none" stroke="{WHITE}" stroke-width="2" stroke-linecap="round"/>')
    svg('pot10', 30, 30, f'<circle cx="15" cy="15" r="11" fill="{WHITE}" stroke="{GREY}" stroke-width="1.6"/>')
    svg('pot09', 30, 30, f'<circle cx="15" cy="15" r="11" fill="{BLUE}"/><path d="M9.5 15.5l3.6 3.6L21 11" fill="none" stroke="{WHITE}" stroke-width="2.4" stroke-linecap="round"/>')
    svg('pot101', 60, 30, f'<rect x="2" y="4" width="56" height="22" rx="11" fill="#c9cfd4"/><circle cx="15" cy="15" r="9" fill="{WHITE}"/>')
    svg('pot100', 60, 30, f'<rect x="2" y="4" width="56" height="22" rx="11" fill="{BLUE}"/><circle cx="45" cy="15" r="9" fill="{WHITE}"/>')
    svg('pot11', 100, 70, f'<rect x="1" y="1" width="98" height="68" rx="6" fill="{LIGHT}" stroke="#c9cfd4" stroke-dasharray="4 3"/>'
        f'<rect x="36" y="25" width="28" height="20" rx="3" fill="{GREY}"/><rect x="44" y="21" width="12" height="5" rx="1" fill="{GREY}"/>'
        f'<circle cx="50" cy="35" r="6" fill="{LIGHT}"/><circle cx="50" cy="35" r="3.5" fill="{GREY}"/>')
    svg('icon_num_bg', 20, 20, f'<circle cx="10" cy="10" r="9" fill="{RED}" stroke="{WHITE}" stroke-width="1.5"/>')
    svg('temp', 50, 50, f'<rect width="50" height="50" rx="8" fill="{LIGHT}"/><circle cx="25" cy="19" r="9" fill="{GREY}"/>'
        f'<path d="M9 44c2-10 30-10 32 0z" fill="{GREY}"/>')
    svg('xing0', 15, 15, star(7.5, 8, 7, 'none', GREY))
    # The work-side app's icon, before and after it is installed: the survey
    # clipboard under a magnifier.
    for name, fill in (('zuoye_app_befor', GREY), ('zuoye_app_after', BLUE)):
        svg(name, 40, 40, f'<rect x="1" y="1" width="38" height="38" rx="9" fill="{fill}"/>'
            f'<rect x="10" y="9" width="17" height="23" rx="2.5" fill="{WHITE}"/>'
            f'<rect x="14.5" y="6.5" width="8" height="5" rx="1.5" fill="{fill}" stroke="{WHITE}" stroke-width="1.5"/>'
            f'<path d="M13.5 16h10M13.5 20.5h10M13.5 25h5" stroke="{fill}" stroke-width="1.8" stroke-linecap="round"/>'
            f'<circle cx="26.5" cy="26.5" r="4.5" fill="{fill}" stroke="{WHITE}" stroke-width="2.2"/>'
            f'<path d="M29.8 29.8l3.4 3.4" stroke="{WHITE}" stroke-width="2.6" stroke-linecap="round"/>')
    # Download list.
    svg('下载管理-开始按钮', 30, 30, f'<circle cx="15" cy="15" r="13" fill="{BLUE}"/><path d="M12 9l9 6-9 6z" fill="{WHITE}"/>')
    svg('下载管理-暂停按钮', 30, 30, f'<circle cx="15" cy="15" r="13" fill="{GREY}"/><rect x="10" y="9" width="3.5" height="12" fill="{WHITE}"/>'
        f'<rect x="16.5" y="9" width="3.5" height="12" fill="{WHITE}"/>')
    svg('下载管理进度条背景', 200, 6, f'<rect width="200" height="6" rx="3" fill="{LIGHT}"/>')
    svg('下载管理进度背景点九', 200, 6, f'<rect width="200" height="6" rx="3" fill="{BLUE}"/>')
    # Credit badges: four groups of one to five symbols, 15 points each.
    symbols = (heart, diamond, crown, sun)
    colours = (RED, BLUE, GOLD, '#f08a24')
    for n in range(1, 21):
        group, count = (n - 1) // 5, (n - 1) % 5 + 1
        body = ''.join(symbols[group](7.5 + 15 * i, 6.5, 5.5, colours[group]) for i in range(count))
        svg(f'xy{n}', 15 * count, 13, body)


if __name__ == '__main__':
    main()

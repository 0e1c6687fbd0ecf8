# Every file the artwork generator writes, as the build embeds them. The generator
# checks this list against its own and fails on any difference.
set(VEMO_ARTWORK_FILES
  knob_filmstrip.png large_knob_filmstrip.png meter_filmstrip.png knob_socket.png
  power_off.png power_on.png toggle_off.png toggle_on.png selector_off.png selector_on.png
  sample_menu.png loop_off.png loop_on.png caption_arrow.png
  top_previous_off.png top_previous_on.png top_next_off.png top_next_on.png
  top_save_off.png top_save_on.png top_delete_off.png top_delete_on.png
  top_random_off.png top_random_on.png top_notifications_off.png top_notifications_on.png
  top_options_off.png top_options_on.png top_bypass_off.png top_bypass_on.png
  padlock.png padlock_closed.svg padlock_open.svg
  chevron_left.svg chevron_right.svg corner_resizer.svg
  logo.svg link_chat.svg link_photo.svg link_short_post.svg link_social.svg link_video.svg
  notice_download.svg notice_circle.svg notice_newspaper.svg)

# The 2 KB profile document the load benches upload, on standard output.
import json, sys
doc = {"username": "bench", "level": 12, "hp": 345, "gems": 17, "coins": 5230, "wins": 40,
       "goals": 120, "goals_un": 95, "champ_value": 80, "season_offer": True, "league": 4,
       "wins_max": 9, "number_crown": 95, "league1_steps": [1, 2, 3, 4, 5, 6],
       "league2_steps": [1, 2, 3, 4, 5, 6], "league3_steps": [1, 2, 3, 4, 5, 6],
       "has_lock_pele2": True, "lock_pele2": 3, "has_lock_pele3": True, "lock_pele3": 5,
       "gift_league_states": [1] * 18, "gift_tiket_states": [0] * 60, "gift_free_states": [1] * 60,
       "pack_type": ["1", "2", "", "4"], "chest_state": ["on", "", "", "wait"],
       "last_server_time": [1700000000] * 4, "last_timer_value": [120.5, 0, 3600, 10],
       "selected_player": "gorlin", "selected_team": "real_madrid",
       "unlocked_player_ids": ["tolvar", "benkor", "gorlin", "fasko"],
       "player_levels": [{"key": k, "value": 3} for k in ["tolvar", "benkor", "gorlin", "fasko"]],
       "player_hps": [{"key": k, "value": 10} for k in ["tolvar", "benkor", "gorlin", "fasko"]],
       "client_time_utc": "2026-01-31T08:15:00.1234567Z", "payload_version": "v2.2-gifts60-stats",
       "change_user": 0}
sys.stdout.write(json.dumps(doc, separators=(",", ":")))
